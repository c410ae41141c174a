#pragma once
// A capsule character controller: moves its object by a requested motion, sliding along solid colliders.
//
// Call `move(motion)` (usually once per frame from the game's update, with gravity folded into the motion).
// The capsule is upright, `height` tall with `radius`, around `centre` in the object's space, scaled like a
// CapsuleCollider. It is blocked by every active solid collider except its own object's and its own body's,
// including bodies and other controllers, which it does not push; pressed by them against a static solid,
// it stays overlapping them rather than the static solid. It climbs ledges up to `step_height`, counts
// surfaces whose slope is within `slope_limit_degrees` as ground, and reports what it touched as
// collision flags; `is_grounded` is true when the last move touched ground. What the move hits is also
// reported as a collision enter to both sides in the next physics phase. A controller is itself a solid
// collider (is_trigger is ignored) and makes the contacts of its object count as a moving body's.

#include "platform/physics/Collider.h"

#include <cstdint>

namespace engine {

/// What the last move touched, as bits.
enum CollisionFlags : uint8_t {
    COLLISION_NONE = 0,
    COLLISION_SIDES = 1,
    COLLISION_ABOVE = 2,
    COLLISION_BELOW = 4,
};

struct CharacterControllerDesc {
    Vec3 centre;
    float height = 2.0f;
    float radius = 0.5f;
    float step_height = 0.3f;
    float slope_limit_degrees = 45.0f;
};

class CharacterController final : public ColliderBase<CharacterController> {
  public:
    ENGINE_COMPONENT(CharacterController)
    float height = 2.0f; ///< full height, end caps included
    float radius = 0.5f;
    float step_height = 0.3f;          ///< highest ledge climbed without jumping
    float slope_limit_degrees = 45.0f; ///< steepest surface that counts as ground

    CharacterController() : ColliderBase(ShapeKind::CAPSULE) {}
    explicit CharacterController(const CharacterControllerDesc& desc);
    [[nodiscard]] WorldShape shape_at(const Pose& pose) const override;
    [[nodiscard]] ShapeSizeFields shape_size_fields() const override { return {.radius = &radius, .height = &height}; }

    /// Moves by MOTION (world units), sliding along what blocks it; returns the collision flags.
    /// A non-finite motion is ignored with one warning.
    uint8_t move(Vec3 motion);
    /// True when the last move touched ground below.
    [[nodiscard]] bool is_grounded() const { return (m_flags & COLLISION_BELOW) != 0; }
    /// The collision flags of the last move.
    [[nodiscard]] uint8_t collision_flags() const { return m_flags; }
    /// The distance actually moved by the last move, per second of the frame it ran in.
    [[nodiscard]] Vec3 velocity() const { return m_velocity; }

  private:
    friend class PhysicsWorld;
    uint8_t m_flags = COLLISION_NONE;
    Vec3 m_velocity;
    bool m_warned_motion = false;
};

} // namespace engine
