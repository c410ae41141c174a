#pragma once
// Physics bodies: what makes an object's colliders count as moving, so their contacts report collisions.
//
// A body belongs to its object; every collider on that object or below it (up to the next body) is part
// of it. In the physics phase a body that is not kinematic moves by its velocity (plus gravity when
// `use_gravity` is set) and is then pushed out of the static solids it overlaps, losing the part of its
// velocity that pointed into them. There is no solver beyond that: bodies do not push one another and
// never turn; the frozen-rotation flags are kept for the game to read. A kinematic body is moved only by
// the game (set the object's position) and still makes its collisions count. A body on an object that
// also has a CharacterController is moved by the controller alone.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace engine {

/// Gravity for bodies that use it, in units per second squared.
constexpr Vec3 GRAVITY{0.0f, -9.81f, 0.0f};

struct RigidbodyDesc {
    Vec3 velocity;
    bool is_kinematic = false;
    bool use_gravity = false;
    bool freeze_rotation_x = false;
    bool freeze_rotation_y = false;
    bool freeze_rotation_z = false;
};

class Rigidbody final : public ComponentBase<Rigidbody> {
  public:
    ENGINE_COMPONENT(Rigidbody)
    Vec3 velocity;             ///< units per second, applied in the physics phase
    bool is_kinematic = false; ///< true: the game moves it; the physics phase leaves it in place
    bool use_gravity = false;  ///< adds GRAVITY to the velocity every physics phase
    bool freeze_rotation_x = false;
    bool freeze_rotation_y = false;
    bool freeze_rotation_z = false;

    Rigidbody() = default;
    explicit Rigidbody(const RigidbodyDesc& desc);
    /// Freezes or frees rotation about all three axes.
    void freeze_rotation(bool frozen);

    void on_enable() override;
    void on_disable() override;
};

} // namespace engine
