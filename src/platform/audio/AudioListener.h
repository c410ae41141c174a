#pragma once
// Marks the node that hears: the audio system places the listener at this node's world pose in the
// DRAW phase of every frame, after all movement, so spatial emitters pan and fade relative to it.
// With several enabled listeners the one enabled last is used; with none, the listener stays where it
// was (at the origin, facing +z, at the start). Put it on the main camera object.
// It has no fields and does not own the output: the master volume lives in the audio system.

#include "platform/core/Component.h"

namespace engine {

class AudioListener : public ComponentBase<AudioListener> {
  public:
    ENGINE_COMPONENT(AudioListener)

    /// Registers with the audio system (made on first use).
    void on_enable() override;
    /// Unregisters; the listener keeps its last pose.
    void on_disable() override;
};

} // namespace engine
