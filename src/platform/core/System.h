#pragma once
// Engine services that take part in the frame: physics, navigation, animation, tweens, the client.
//
// A system is created once per world by `World::system<T>()` (T's constructor takes the World&) and
// lives as long as the world. The frame calls `run_phase` of every system, in creation order, for each
// of the phases below; a system ignores the phases it has no work in.

namespace engine {

enum class Phase {
    INPUT,      ///< 1a: before starts, input is made fresh for the frame
    PHYSICS,    ///< 2: contacts between the current positions, with their callbacks
    POINTERS,   ///< 2b: the interface's pointer dispatch (presses, drags, clicks), before the updates
    NAVIGATION, ///< 5a: agents move their objects
    ANIMATION,  ///< 5b: controllers advance (root motion, then events)
    TWEENS,     ///< 7: tweens advance
    DRAW,       ///< 8: the client draws
};

class System {
  public:
    virtual ~System() = default;
    virtual void run_phase(Phase /*phase*/) {}
    /// Called after the old scene's objects are gone and before the new scene is built.
    virtual void on_scene_unloaded() {}
};

} // namespace engine
