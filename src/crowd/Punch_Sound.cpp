#include "crowd/Punch_Sound.h"

#include "audio/SoundManager.h"
#include "platform/core/World.h"

void Play_Punch_Sound(engine::World& world, engine::Vec3 at) {
    // The five punch sounds are numbered in a row.
    const int which = world.random().range(0, 5);
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySoundPositioned(static_cast<GameSound>(static_cast<int>(GameSound::Punch_1) + which), at, nullptr);
    }
}
