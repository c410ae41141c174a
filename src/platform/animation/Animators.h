#pragma once
// The animation system: advances every enabled Animator once per frame in Phase::ANIMATION.
//
// Animators register themselves when enabled and leave when disabled or removed; game code only makes
// the system (`world.system<Animators>()`, which an Animator also does on its own). Each frame every
// animator advances by the frame's game time (so a time scale of 0 holds every pose), in registration
// order: time, root motion, transitions, then its events. Animators enabled by an event during the phase
// start advancing in the next frame. It never calls into components from its destructor.

#include "platform/core/Ref.h"
#include "platform/core/System.h"

#include <vector>

namespace engine {

class Animator;
class World;

class Animators : public System {
  public:
    explicit Animators(World& world);

    /// Registers ANIMATOR (its on_enable does this).
    void add(Animator& animator);
    /// Unregisters ANIMATOR (its on_disable does this); safe during the phase.
    void remove(Animator& animator);
    /// Animators registered now.
    [[nodiscard]] size_t count() const { return m_animators.size() - m_vacant; }

    void run_phase(Phase phase) override;

  private:
    void compact();

    World& m_world;
    std::vector<Ref<Animator>> m_animators;
    size_t m_vacant = 0;
};

} // namespace engine
