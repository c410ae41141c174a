#pragma once
// A navigation agent: walks its object over the navmesh towards a destination, steered by the crowd.
//
// Add it to an object, set the public fields (they are read every frame, so writing `speed` mid-round takes
// effect on the next navigation step), then `set_destination`. The agent joins the crowd of the world's
// Navigation system on enable and leaves it on disable or removal; it moves its object in the NAVIGATION
// phase (between update and late update) and turns it to face its velocity at `angular_speed` (or, with
// `update_rotation` off, leaves that turn to game code, which calls `turn_to_velocity` when it does not turn
// the object itself: an object turned twice a frame pays for the first turn for nothing). Moving the
// object from game code teleports the agent: it is warped to the nearest point of the navmesh.
//
// Calls on a disabled agent are our own misuse: they do nothing and write one warning per agent. Without a
// navmesh the agent stands still (the system writes one warning); destinations set meanwhile are planned
// once a navmesh is baked.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace engine {

class Navigation;

class NavAgent : public ComponentBase<NavAgent> {
  public:
    ENGINE_COMPONENT(NavAgent)

    // Limits: each field is read where the crowd takes it in, every navigation step; a value below its
    // range is clamped as stated (no warning: a crowd sets these every frame). Non-finite values are not
    // checked: keep them finite.
    float speed = 3.5f;             ///< top speed, units per second; >= 0 (below 0 walks at 0)
    float acceleration = 8.0f;      ///< units per second squared, speeding up and braking; >= 0 (below: 0)
    float angular_speed = 120.0f;   ///< degrees per second the object turns to face its velocity; >= 0 (below: 0)
    float stopping_distance = 0.0f; ///< units along the path short of the destination where it stops; >= 0
                                    ///< (below, and under 0.05, the arrival tolerance of 0.05 is used)
    bool auto_braking = true;       ///< slow down on approach so as to stop at the stopping distance
    float radius = 0.5f;            ///< units, for keeping agents apart; clamped to 0.01 to
                                    ///< NavigationDesc::max_agent_radius (the navmesh clearance is a bake setting)
    float height = 2.0f;            ///< units; at least 0.01 (below: 0.01)
    bool update_rotation = true;    ///< the step turns the object (off: game code calls turn_to_velocity)

    void on_enable() override;
    void on_disable() override;

    /// Heads for DESTINATION (off the navmesh: its nearest point). False on a disabled agent.
    bool set_destination(Vec3 destination);
    /// Where the agent is heading (the navmesh point nearest to what was asked), or its position.
    [[nodiscard]] Vec3 destination() const;
    /// The agent's current velocity (units per second); zero when it is not walking.
    [[nodiscard]] Vec3 velocity() const;
    /// Overrides the velocity now; zero stops the agent this frame (it accelerates again if it has a path).
    void set_velocity(Vec3 velocity);
    /// Forgets the destination and path; the agent brakes to a stop.
    void reset_path();
    /// True while the path to the last destination is still being planned.
    [[nodiscard]] bool path_pending() const;
    /// True while the agent has a path (also once it has arrived, until reset_path).
    [[nodiscard]] bool has_path() const;
    /// Distance left along the path to the destination (0 without a path).
    [[nodiscard]] float remaining_distance() const;
    /// Puts the agent (and its object) at the navmesh point nearest to POSITION; false without a navmesh.
    bool warp(Vec3 position);
    /// Turns the object as this frame's navigation step would have with update_rotation on (towards the
    /// velocity, at angular_speed); call it after the step and before changing the velocity. Does nothing on
    /// a disabled or resting agent, or in a frame the navigation did not step.
    void turn_to_velocity();
    /// True while the agent stands on a navmesh.
    [[nodiscard]] bool is_on_navmesh() const;

  private:
    /// The system, if this agent is registered with it (warns once otherwise when WARN is set).
    Navigation* registered(bool warn) const;

    int m_slot = -1;                    // our slot in the Navigation system while enabled
    Navigation* m_navigation = nullptr; // the world's system, found at enable (a lookup by type costs a hash)
    mutable bool m_warned = false;      // the misuse warning has been written
};

} // namespace engine
