/*
 * Passes enabling and disabling on to the world's audio system and keeps no state of its own.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace engine {

void AudioListener::on_enable() {
    world().system<AudioSystem>().register_listener(*this);
}

void AudioListener::on_disable() {
    world().system<AudioSystem>().unregister_listener(*this);
}

} // namespace engine
