/*
 * Moves the non-kinematic rigidbodies by one time step and pushes them out of the static solids
 * they end up in. move_body integrates the velocity, writes the object's position and lists the
 * body's solid slots in m_body_slots; push_body_out reads that list, so it must be filled first.
 * Other moving bodies are passed over here.
 */
#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/Contacts.h"

namespace engine {

using physics_detail::Slot;

namespace {
constexpr int PUSH_ITERATIONS = 4;
}

void PhysicsWorld::move_bodies(float dt) {
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody& body = *m_bodies[i];
        if (!body.is_kinematic && body.object().get_component<CharacterController>() == nullptr) {
            move_body(body, dt);
        }
    }
}

void PhysicsWorld::move_body(Rigidbody& body, float dt) {
    Object& object = body.object();
    if (body.use_gravity) {
        body.velocity += GRAVITY * dt;
    }
    const Vec3 target = object.position() + body.velocity * dt;
    // Written as a negation so that a NaN dt is refused as well as a negative one.
    if (!target.is_finite() || !(dt >= 0.0f)) {
        return; // the colliders themselves report the bad position
    }
    object.set_position(target);
    m_body_slots.clear();
    for (uint32_t index = 0; index < m_contacts->slots.size(); ++index) {
        Slot& slot = m_contacts->slots[index];
        if (slot.collider != nullptr && slot.body_object == &object) {
            m_contacts->refresh_slot(slot);
            if (slot.valid && !slot.trigger) {
                m_body_slots.push_back(index);
            }
        }
    }
    // Leaving one solid may enter another, so passes repeat until one pushes nothing, up to
    // PUSH_ITERATIONS.
    for (int iteration = 0; iteration < PUSH_ITERATIONS && push_body_out(object, body.velocity); ++iteration) {
    }
}

bool PhysicsWorld::push_body_out(Object& object, Vec3& velocity) {
    bool pushed = false;
    for (const uint32_t own : m_body_slots) {
        for (Slot& other : m_contacts->slots) {
            Slot& mine = m_contacts->slots[own];
            Vec3 push;
            if (!other.valid || other.moving || other.trigger || other.body_object == &object ||
                !physics_detail::bounds_overlap(mine.bounds, other.bounds, 0.0f) ||
                !physics_detail::penetration(mine.shape, other.shape, push)) {
                continue;
            }
            object.set_position(object.position() + push);
            // The object carries all of these colliders, so their shapes must follow the push
            // before the next overlap test.
            for (const uint32_t moved : m_body_slots) {
                m_contacts->refresh_slot(m_contacts->slots[moved]);
            }
            const Vec3 normal = push.normalized();
            const float into = velocity.dot(normal);
            // Only the part of the velocity going into the surface is removed: (3, -5, 0) against
            // normal (0, 1, 0) has into = -5 and becomes (3, 0, 0).
            if (into < 0.0f) {
                velocity -= normal * into;
            }
            pushed = true;
        }
    }
    return pushed;
}

} // namespace engine
