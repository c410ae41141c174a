/*
 * Sets up a body's fields and keeps it registered with its world's PhysicsWorld while it is
 * enabled.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody(const RigidbodyDesc& desc)
    : velocity(desc.velocity), is_kinematic(desc.is_kinematic), use_gravity(desc.use_gravity),
      freeze_rotation_x(desc.freeze_rotation_x), freeze_rotation_y(desc.freeze_rotation_y),
      freeze_rotation_z(desc.freeze_rotation_z) {}

void Rigidbody::freeze_rotation(bool frozen) {
    freeze_rotation_x = frozen;
    freeze_rotation_y = frozen;
    freeze_rotation_z = frozen;
}

void Rigidbody::on_enable() {
    world().system<PhysicsWorld>().add(*this);
}

void Rigidbody::on_disable() {
    // Looked up with find_system, which may give null, so disabling a body in a world without a
    // PhysicsWorld does nothing.
    if (PhysicsWorld* physics = world().find_system<PhysicsWorld>()) {
        physics->remove(*this);
    }
}

} // namespace engine
