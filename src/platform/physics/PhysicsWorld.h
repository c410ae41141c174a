#pragma once
// The physics system of a world: bodies, contacts with their callbacks, and queries.
//
// Get it with `world.system<PhysicsWorld>()`; colliders, bodies and controllers register themselves when
// enabled. In Phase::PHYSICS (`step`) it: moves the bodies that are not kinematic; reads every collider's
// shape from its object's current world pose; finds touching pairs (a uniform grid on the ground plane,
// then an exact test); and compares them, sorted, with last step's to call on every component of both
// objects `on_trigger_enter` / `on_trigger_exit` (a trigger and any other collider) or
// `on_collision_enter` (two solids, one of them on a body or a controller). Events are collected before
// any is sent, so callbacks may remove, deactivate or create objects: a collider that leaves (removed,
// deactivated, disabled) gets no exit, and an object waiting for removal (it still exists until the frame
// ends) begins no new touch, but the touches it leaves in that step still end with an exit.
// Queries (`raycast_all`, `overlap_sphere`) read current poses and may be called at any time. A query on
// a few layers looks only at those layers' colliders (kept by layer, and gathered again once a collider came
// or any object's layer was written), so occlusion rays cost the buildings, not the crowds.
// Each collider's shape is kept until its object's world pose or its own centre or sizes change; static
// solids that stayed put for a while are settled into a grid of their own, so a short ray or a controller's
// move looks at the storeys near it, not at the whole city, and contacts test them only against triggers
// and moving colliders. Answers are the same as a walk over every collider, whatever is written when.
// Layers set apart with `set_layer_collision` cost nothing pair by pair: a crowd of one layer bunched in
// one cell costs its size plus the pairs that may touch, not its size squared.
// It does not solve body against body, nor turn anything. Steps allocate only while the scene grows.

#include "platform/core/Object.h"
#include "platform/core/System.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class World;
namespace physics_detail {
struct Contacts;
struct Slot;
enum class EventKind : uint8_t;
} // namespace physics_detail

/// One ray of a batch: from ORIGIN along DIRECTION, LENGTH long.
struct Ray {
    Vec3 origin;
    Vec3 direction;
    float length = 0.0f;
};

/// One ray hit.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;         ///< where the ray enters the collider
    Vec3 normal;        ///< the surface normal there
    float distance = 0; ///< from the ray's origin
};

class PhysicsWorld final : public System {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void run_phase(Phase phase) override;
    /// One physics step of DT game seconds: bodies, contacts, callbacks (what the physics phase runs).
    void step(float dt);

    /// Every collider the ray from ORIGIN along DIRECTION meets within LENGTH, nearest first. Only
    /// colliders on LAYER_MASK layers; triggers only when asked. A zero direction hits nothing.
    [[nodiscard]] std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction, float length,
                                                      uint32_t layer_mask = ALL_LAYERS,
                                                      bool include_triggers = true) const;
    /// As above, into OUT (cleared first), for callers that keep a buffer.
    void raycast_all(Vec3 origin, Vec3 direction, float length, uint32_t layer_mask, bool include_triggers,
                     std::vector<RaycastHit>& out) const;
    /// The hits of each of RAYS into OUT (one list per ray, in order), as `raycast_all` gives them called
    /// for one after another with nothing written in between; the kept shapes are checked once for all.
    void raycast_each(std::span<const Ray> rays, uint32_t layer_mask, bool include_triggers,
                      std::vector<std::vector<RaycastHit>>& out) const;
    /// Every collider on LAYER_MASK layers touching the sphere; triggers only when asked.
    [[nodiscard]] std::vector<Collider*> overlap_sphere(Vec3 centre, float radius, uint32_t layer_mask = ALL_LAYERS,
                                                        bool include_triggers = true) const;
    /// True when any such collider touches the sphere.
    [[nodiscard]] bool check_sphere(Vec3 centre, float radius, uint32_t layer_mask = ALL_LAYERS,
                                    bool include_triggers = true) const;
    /// The active static solid colliders (no body, not a controller, not a trigger) with their world shapes.
    [[nodiscard]] std::vector<StaticSolidCollider> static_solid_colliders() const;

    /// The grid's cell size on the ground plane (default 3 units); about twice a typical collider's radius
    /// where most pairs may touch, larger where layers keep crowds from touching themselves.
    void set_cell_size(float size);
    /// Whether colliders on layers A and B make contacts (both ways); all pairs do by default. Queries
    /// are not affected. Layers outside 0..31 are ignored with one warning.
    void set_layer_collision(int a, int b, bool collide);
    [[nodiscard]] bool layers_collide(int a, int b) const;
    [[nodiscard]] float cell_size() const;
    /// Colliders registered now.
    [[nodiscard]] size_t collider_count() const;
    /// Pairs touching at the last step (trigger and collision pairs).
    [[nodiscard]] size_t contact_count() const;

    // Registration: called by colliders and bodies on enable and disable.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    /// The work of CharacterController::move.
    uint8_t move_controller(CharacterController& controller, Vec3 motion);

  private:
    void dispatch();
    void send_to_object(Collider& self, uint32_t self_slot, Collider& other, uint32_t other_slot,
                        physics_detail::EventKind kind);
    [[nodiscard]] bool still_there(uint32_t slot, const Collider* collider) const;
    void link(Collider& collider, physics_detail::Slot& slot);
    void refresh_body_links();
    void move_bodies(float dt);
    void move_body(Rigidbody& body, float dt);
    bool push_body_out(Object& object, Vec3& velocity);
    /// `raycast_all` into OUT; CHECKED: the kept shapes were checked since the last write (within a batch).
    void cast(const Ray& ray, uint32_t layer_mask, bool include_triggers, bool checked,
              std::vector<RaycastHit>& out) const;
    /// A query's filter: registered, on the mask, a trigger only when asked, not waiting for removal.
    [[nodiscard]] bool passes_filter(const physics_detail::Slot& slot, uint32_t layer_mask,
                                     bool include_triggers) const;
    void gather_blockers(const CharacterController& controller, const WorldShape& start, Vec3 motion);
    uint8_t resolve(WorldShape& capsule, float ground_cos);
    /// Records BLOCKER as hit; returns the flag of the PUSH out of it (ground, ceiling or side).
    uint8_t note_push(Vec3 push, float ground_cos, size_t blocker);
    bool push_out_of_static(WorldShape& capsule, float ground_cos, uint8_t& flags);
    void settle_against_static(WorldShape& capsule, float ground_cos, uint8_t& flags);
    void slide_push(WorldShape& capsule, Vec3 push, float ground_cos, uint8_t& flags);
    uint8_t advance(WorldShape& capsule, Vec3 delta, float step_height, float ground_cos);

    World& m_world;
    std::unique_ptr<physics_detail::Contacts> m_contacts;
    std::vector<Rigidbody*> m_bodies;
    std::vector<uint32_t> m_body_slots;    // scratch: the colliders of the body being moved
    std::vector<uint32_t> m_blocker_slots; // scratch: what a controller's move may hit
    std::vector<WorldShape> m_blocker_shapes;
    std::vector<uint8_t> m_blocker_moving; // scratch: 1 where the blocker is a body or a controller
    std::vector<uint32_t> m_hit_slots;     // scratch: what it did hit
    bool m_body_links_dirty = false;
    bool m_stepping = false;
};

} // namespace engine
