#pragma once
// Collision volumes: spheres, upright capsules and boxes that may turn about the vertical axis.
//
// Add one to an object (`obj.add_component<SphereCollider>(SphereColliderDesc{.radius = 1})`, or set the
// public fields afterwards). Each is solid or a trigger, sits on its object's `layer`, and is placed at the
// object's world pose: `centre` is an offset in the object's space, sizes are multiplied by the object's
// scale. A box keeps only the yaw of its object's rotation and a capsule stays upright; pitch and roll are
// ignored. A collider takes part in physics while it is enabled and its object is active; it registers
// with the world's `PhysicsWorld` on enable and leaves it on disable. It belongs to the `Rigidbody` on its
// object or the nearest ancestor, if any; without one (and when it is not a `CharacterController`) it is
// static. A negative or non-finite size, or a non-finite position, leaves it out of every contact and
// query, with one warning per collider.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Rigidbody;
namespace physics_detail {
struct Contacts;
}

/// Which shape a collider has.
enum class ShapeKind : uint8_t { SPHERE, CAPSULE, BOX };

/// A collider's shape placed in the world (what contacts and queries see).
struct WorldShape {
    ShapeKind kind = ShapeKind::SPHERE;
    Vec3 centre;               ///< world centre of the shape
    Vec3 half_extents;         ///< box: half sizes along its own axes, after scale
    float yaw_degrees = 0.0f;  ///< box: turn about the vertical axis (+y), in degrees
    float radius = 0.0f;       ///< sphere and capsule radius, after scale
    float half_segment = 0.0f; ///< capsule: half the distance between its two end-sphere centres (vertical)
    /// False for a negative or non-finite size or position.
    [[nodiscard]] bool is_valid() const;
};

/// The fields a collider's shape is made from besides its centre; null where the shape has none.
struct ShapeSizeFields {
    const Vec3* size = nullptr;
    const float* radius = nullptr;
    const float* height = nullptr;
};

/// A collider's trigger flag: reads and is written as a bool. Every write is counted (trigger_flag_writes),
/// so what physics keeps apart by it (the solids a query without triggers looks at) knows when to look again.
class TriggerFlag {
  public:
    TriggerFlag() = default;
    TriggerFlag(const TriggerFlag& other) : m_value(other.m_value) {}
    TriggerFlag& operator=(const TriggerFlag& other) { return *this = static_cast<bool>(other); }
    TriggerFlag& operator=(bool value);
    operator bool() const { return m_value; }

  private:
    bool m_value = false;
};

/// Writes of any collider's trigger flag so far, in any world.
[[nodiscard]] uint64_t trigger_flag_writes();

/// Base of every collision volume; `other.object()` in a contact callback is the other collider's object.
class Collider : public Component {
  public:
    Vec3 centre;            ///< offset of the shape's centre in the object's space, units; finite
    TriggerFlag is_trigger; ///< triggers report enter and exit and never block movement

    explicit Collider(ShapeKind kind);
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;

    [[nodiscard]] ShapeKind kind() const { return m_kind; }
    /// The shape at the object's current world pose.
    [[nodiscard]] WorldShape world_shape() const;
    /// The same, for a given world pose of the object.
    [[nodiscard]] virtual WorldShape shape_at(const Pose& pose) const = 0;
    /// Where the sizes the shape is made from live (box: size; sphere: radius; capsule: radius and height):
    /// with the pose and `centre`, all that shape_at reads, so a kept shape can compare them. Fixed for
    /// the collider's life.
    [[nodiscard]] virtual ShapeSizeFields shape_size_fields() const = 0;
    /// The Rigidbody on this object or the nearest ancestor, or null.
    [[nodiscard]] Rigidbody* attached_body() const;
    /// The object of the attached body, or this collider's own object when there is none.
    [[nodiscard]] Object& body_object() const;
    /// The layer bit of the object, (1 << layer); 0 for a layer outside 0..31.
    [[nodiscard]] uint32_t layer_bit() const;

    void on_enable() override;
    void on_disable() override;

  private:
    friend class PhysicsWorld;
    friend struct physics_detail::Contacts;
    ShapeKind m_kind;
    uint32_t m_slot = UINT32_MAX; // index in the physics world while registered
    bool m_warned = false;        // the bad-size warning has been written for this collider
};

/// Supplies copying and the class name for a collider class.
template <class T> class ColliderBase : public Collider {
  public:
    using Collider::Collider;
    [[nodiscard]] std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    [[nodiscard]] std::string_view type_name() const override { return T::TYPE_NAME; }
};

// Limits of every collider size and offset below: finite, and sizes >= 0 (0 is a point or a flat box).
// A collider outside them is taken in but left out of contacts and queries, with one warning
// (PHYSICS_BAD_COLLIDER), until its sizes are valid again.

struct SphereColliderDesc {
    Vec3 centre;         ///< offset in the object's space, units; finite
    float radius = 0.5f; ///< units before scale; >= 0
    bool is_trigger = false;
};

/// A sphere; its radius is scaled by the largest axis of the object's scale.
class SphereCollider final : public ColliderBase<SphereCollider> {
  public:
    ENGINE_COMPONENT(SphereCollider)
    float radius = 0.5f; ///< units; >= 0 (see the limits above)

    SphereCollider() : ColliderBase(ShapeKind::SPHERE) {}
    explicit SphereCollider(const SphereColliderDesc& desc);
    [[nodiscard]] WorldShape shape_at(const Pose& pose) const override;
    [[nodiscard]] ShapeSizeFields shape_size_fields() const override { return {.radius = &radius}; }
};

struct CapsuleColliderDesc {
    Vec3 centre;         ///< offset in the object's space, units; finite
    float radius = 0.5f; ///< units before scale; >= 0
    float height = 2.0f; ///< full height, end caps included, units; >= 0 (under twice the radius: a sphere)
    bool is_trigger = false;
};

/// An upright capsule; radius scaled by the larger horizontal scale, height by the vertical one.
class CapsuleCollider final : public ColliderBase<CapsuleCollider> {
  public:
    ENGINE_COMPONENT(CapsuleCollider)
    float radius = 0.5f; ///< units; >= 0
    float height = 2.0f; ///< full height, units; >= 0 (under twice the radius: a sphere)

    CapsuleCollider() : ColliderBase(ShapeKind::CAPSULE) {}
    explicit CapsuleCollider(const CapsuleColliderDesc& desc);
    [[nodiscard]] WorldShape shape_at(const Pose& pose) const override;
    [[nodiscard]] ShapeSizeFields shape_size_fields() const override { return {.radius = &radius, .height = &height}; }
};

struct BoxColliderDesc {
    Vec3 centre;             ///< offset in the object's space, units; finite
    Vec3 size = Vec3::one(); ///< full sizes along the object's axes, units before scale; each >= 0
    bool is_trigger = false;
};

/// A box turned with its object's yaw; sizes scaled per axis.
class BoxCollider final : public ColliderBase<BoxCollider> {
  public:
    ENGINE_COMPONENT(BoxCollider)
    Vec3 size = Vec3::one(); ///< full sizes, units; each >= 0

    BoxCollider() : ColliderBase(ShapeKind::BOX) {}
    explicit BoxCollider(const BoxColliderDesc& desc);
    [[nodiscard]] WorldShape shape_at(const Pose& pose) const override;
    [[nodiscard]] ShapeSizeFields shape_size_fields() const override { return {.size = &size}; }
};

/// A static solid collider and its shape, as listed by `PhysicsWorld::static_solid_colliders`.
struct StaticSolidCollider {
    const Collider* collider = nullptr;
    WorldShape shape;
};

} // namespace engine
