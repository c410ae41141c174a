/*
 * Places each kind of collider in the world and ties it to the physics. shape_at turns a pose and
 * the collider's own sizes into a WorldShape, marking a negative size with -1 so that scaling
 * cannot hide it; world_shape does this for the object's current pose. Enabling a collider adds it
 * to the PhysicsWorld and disabling removes it. Writes to trigger flags raise one counter shared
 * by all worlds.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/Narrow.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

std::atomic<uint64_t> g_trigger_flag_writes{0};

/// The turn of ROTATION about the vertical axis, in degrees.
float yaw_of(Quat rotation) {
    const Vec3 forward = rotation.rotate(Vec3::forward());
    // A forward pointing almost straight up or down has no usable heading, so the right axis is
    // used instead. A forward turned to (1, 0, 0) gives atan2(1, 0), which is 90 degrees.
    if (forward.x * forward.x + forward.z * forward.z > 1e-8f) {
        return std::atan2(forward.x, forward.z) * RADIANS_TO_DEGREES;
    }
    const Vec3 right = rotation.rotate(Vec3::right());
    return std::atan2(-right.z, right.x) * RADIANS_TO_DEGREES;
}

float largest(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

} // namespace

namespace physics_detail {

WorldShape capsule_shape(const Pose& pose, Vec3 centre, float radius, float height) {
    WorldShape shape;
    shape.kind = ShapeKind::CAPSULE;
    shape.centre = pose.transform_point(centre);
    shape.radius = radius < 0.0f ? -1.0f : radius * largest(pose.scale.x, pose.scale.z);
    const float scaled_height = height * std::fabs(pose.scale.y);
    // std::max(0, NaN) returns 0, which would pass a bad height off as a sphere, so a non-finite
    // height is handed on as it is.
    if (height < 0.0f || !std::isfinite(scaled_height)) {
        shape.half_segment = height < 0.0f ? -1.0f : scaled_height;
    } else {
        // A height below twice the radius leaves a sphere.
        shape.half_segment = std::max(0.0f, scaled_height * 0.5f - shape.radius);
    }
    return shape;
}

} // namespace physics_detail

TriggerFlag& TriggerFlag::operator=(bool value) {
    m_value = value;
    // Counts a write even when the value stays the same. The relaxed order keeps the count exact
    // but publishes no other data to another thread.
    g_trigger_flag_writes.fetch_add(1, std::memory_order_relaxed);
    return *this;
}

uint64_t trigger_flag_writes() {
    return g_trigger_flag_writes.load(std::memory_order_relaxed);
}

Collider::Collider(ShapeKind kind) : m_kind(kind) {
    m_has_update = false;
    m_has_late_update = false;
}

// m_slot and m_warned are not copied, so the copy starts unregistered and with its own warning
// still to give.
Collider::Collider(const Collider& other)
    : Component(other), centre(other.centre), is_trigger(other.is_trigger), m_kind(other.m_kind) {
    m_has_update = false;
    m_has_late_update = false;
}

WorldShape Collider::world_shape() const {
    return shape_at(object().world_pose());
}

Rigidbody* Collider::attached_body() const {
    return object().get_component_in_parent<Rigidbody>();
}

Object& Collider::body_object() const {
    Rigidbody* body = attached_body();
    return body != nullptr ? body->object() : object();
}

uint32_t Collider::layer_bit() const {
    const int layer = object().layer;
    // Shifting by a negative number or by 32 or more is undefined, so such layers get no bit.
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

void Collider::on_enable() {
    world().system<PhysicsWorld>().add(*this);
}

void Collider::on_disable() {
    // There may be no PhysicsWorld to find, and then there is nothing to leave.
    if (PhysicsWorld* physics = world().find_system<PhysicsWorld>()) {
        physics->remove(*this);
    }
}

SphereCollider::SphereCollider(const SphereColliderDesc& desc) : ColliderBase(ShapeKind::SPHERE) {
    centre = desc.centre;
    radius = desc.radius;
    is_trigger = desc.is_trigger;
}

WorldShape SphereCollider::shape_at(const Pose& pose) const {
    WorldShape shape;
    shape.kind = ShapeKind::SPHERE;
    shape.centre = pose.transform_point(centre);
    shape.radius = radius * std::max(largest(pose.scale.x, pose.scale.y), std::fabs(pose.scale.z));
    // A negative radius times a zero scale is -0, which does not compare below zero, so the bad
    // sign is marked here.
    if (radius < 0.0f) {
        shape.radius = -1.0f;
    }
    return shape;
}

CapsuleCollider::CapsuleCollider(const CapsuleColliderDesc& desc) : ColliderBase(ShapeKind::CAPSULE) {
    centre = desc.centre;
    radius = desc.radius;
    height = desc.height;
    is_trigger = desc.is_trigger;
}

WorldShape CapsuleCollider::shape_at(const Pose& pose) const {
    return physics_detail::capsule_shape(pose, centre, radius, height);
}

BoxCollider::BoxCollider(const BoxColliderDesc& desc) : ColliderBase(ShapeKind::BOX) {
    centre = desc.centre;
    size = desc.size;
    is_trigger = desc.is_trigger;
}

WorldShape BoxCollider::shape_at(const Pose& pose) const {
    WorldShape shape;
    shape.kind = ShapeKind::BOX;
    shape.centre = pose.transform_point(centre);
    const Vec3 scale{std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)};
    // Size (2, 1, 4) at scale (1, -2, 1) gives half extents (1, 1, 2).
    shape.half_extents = size.scaled(scale) * 0.5f;
    // A negative size stays negative whatever the scale's sign, so it is caught as bad input.
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
        shape.half_extents = {-1.0f, -1.0f, -1.0f};
    }
    shape.yaw_degrees = yaw_of(pose.rotation);
    return shape;
}

} // namespace engine
