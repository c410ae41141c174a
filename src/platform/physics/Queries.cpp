/*
 * Answers ray and sphere queries against the registered colliders and lists the static solids. A
 * ray or sphere query first boxes in the space it covers, and visit_candidates then offers it
 * slots to look at; passes_filter drops the unwanted, shape_ready brings the shape up to date, and
 * a box test comes before the exact one. Though const, these queries refresh shapes, the layer
 * index and scratch lists in the shared Contacts, so two of them must not run on one world at the
 * same time.
 */
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/Contacts.h"

#include <algorithm>
#include <cmath>

namespace engine {

using physics_detail::Slot;

bool PhysicsWorld::passes_filter(const Slot& slot, uint32_t layer_mask, bool include_triggers) const {
    if (slot.collider == nullptr) {
        return false;
    }
    // A query without triggers rejects a crowd's trigger on the collider alone, before reading its object.
    if (!include_triggers && slot.collider->is_trigger && !slot.controller) {
        return false;
    }
    // The range test guards the shift. An object on layer 40 is found by no ray or sphere query,
    // whatever the mask, though contacts count it as layer 0.
    const int layer = slot.object->layer;
    return layer >= 0 && layer < 32 && ((1u << layer) & layer_mask) != 0 && !slot.object->removal_pending();
}

namespace {

/// Calls VISIT(slot) with each slot a query on LAYER_MASK within AREA must look at, in slot order (so hits at
/// equal distances keep their order), with its shape current: the settled ones near AREA (their shapes
/// kept), then of the others those of the mask's layers only, by the index, unless that is most, else all.
/// CHECKED: a query of the same batch already checked the kept shapes, with nothing written since.
template <class Visit>
void visit_candidates(physics_detail::Contacts& contacts, const physics_detail::Bounds& area, uint32_t layer_mask,
                      bool triggers, const World& world, Visit&& visit, bool checked = false) {
    // A null list means the mask takes in every layer or more than half of the slots, so the walk
    // is not narrowed by layer.
    if (const std::vector<uint32_t>* listed = contacts.query_candidates(layer_mask, world.layer_writes())) {
        contacts.visit_listed_near(area, world.watched_pose_writes(), *listed, visit, checked);
        return;
    }
    contacts.visit_near(area, world.watched_pose_writes(), triggers, visit, checked);
}

/// SLOT's shape is current and valid (made afresh first unless CHECKED).
bool shape_ready(physics_detail::Contacts& contacts, Slot& slot, bool checked) {
    if (!checked) {
        contacts.remake_shape(slot);
    }
    return slot.shape_ok;
}

} // namespace

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float length, uint32_t layer_mask,
                                                  bool include_triggers) const {
    std::vector<RaycastHit> hits;
    raycast_all(origin, direction, length, layer_mask, include_triggers, hits);
    return hits;
}

void PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float length, uint32_t layer_mask, bool include_triggers,
                               std::vector<RaycastHit>& out) const {
    cast({origin, direction, length}, layer_mask, include_triggers, false, out);
}

void PhysicsWorld::raycast_each(std::span<const Ray> rays, uint32_t layer_mask, bool include_triggers,
                                std::vector<std::vector<RaycastHit>>& out) const {
    out.resize(rays.size());
    for (size_t i = 0; i < rays.size(); ++i) {
        // The first ray checks the kept shapes and the later ones rely on it, so three rays pass
        // false, true, true; this holds because nothing is written between them.
        cast(rays[i], layer_mask, include_triggers, i > 0, out[i]);
    }
}

void PhysicsWorld::cast(const Ray& ray, uint32_t layer_mask, bool include_triggers, bool checked,
                        std::vector<RaycastHit>& out) const {
    const Vec3 origin = ray.origin;
    const Vec3 direction = ray.direction;
    const float length = ray.length;
    out.clear();
    const Vec3 unit = direction.normalized();
    // The negated comparison also turns away a NaN length. OUT is already cleared, so a bad ray
    // leaves an empty list.
    if (unit == Vec3::zero() || !unit.is_finite() || !origin.is_finite() || !(length >= 0.0f)) {
        return;
    }
    const float reach = std::isfinite(length) ? length : 1.0e30f;
    // The box stays finite even for an endless ray. It ends at most 1.0e6 from the origin, so a
    // collider wholly outside it is not reported, however long the ray.
    const Vec3 end = origin + unit * std::min(reach, 1.0e6f);
    const physics_detail::Bounds ray_bounds{
        {std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)},
        {std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)}};
    visit_candidates(
        *m_contacts, ray_bounds, layer_mask, include_triggers, m_world,
        [&](Slot& slot, bool checked) {
            // This checked is the visitor's word for the one slot, not the batch flag outside.
            // Filtering first saves remaking shapes the query would drop.
            if (!passes_filter(slot, layer_mask, include_triggers) || !shape_ready(*m_contacts, slot, checked)) {
                return;
            }
            float distance = 0.0f;
            Vec3 normal;
            if (physics_detail::bounds_overlap(ray_bounds, slot.bounds, 0.0f) &&
                physics_detail::ray_hit(slot.shape, origin, unit, reach, distance, normal)) {
                out.push_back({slot.collider, origin + unit * distance, normal, distance});
            }
        },
        checked);
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 centre, float radius, uint32_t layer_mask,
                                                    bool include_triggers) const {
    std::vector<Collider*> found;
    // Setting just centre and radius makes the probe a sphere; an invalid one finds nothing.
    WorldShape probe;
    probe.centre = centre;
    probe.radius = radius;
    if (!probe.is_valid()) {
        return found;
    }
    const physics_detail::Bounds probe_bounds = physics_detail::bounds_of(probe);
    visit_candidates(*m_contacts, probe_bounds, layer_mask, include_triggers, m_world, [&](Slot& slot, bool checked) {
        if (!passes_filter(slot, layer_mask, include_triggers) || !shape_ready(*m_contacts, slot, checked)) {
            return;
        }
        if (physics_detail::bounds_overlap(probe_bounds, slot.bounds, 0.0f) &&
            physics_detail::shapes_touch(probe, slot.shape, 0.0f)) {
            found.push_back(slot.collider);
        }
    });
    return found;
}

bool PhysicsWorld::check_sphere(Vec3 centre, float radius, uint32_t layer_mask, bool include_triggers) const {
    // Gathers the full list and looks whether it is empty, so it costs as much as overlap_sphere.
    return !overlap_sphere(centre, radius, layer_mask, include_triggers).empty();
}

std::vector<StaticSolidCollider> PhysicsWorld::static_solid_colliders() const {
    std::vector<StaticSolidCollider> found;
    // Bodies and controllers are looked up on the collider itself instead of read from
    // slot.moving, which may be out of date until the next step relinks.
    for (const Slot& slot : m_contacts->slots) {
        if (slot.collider == nullptr || slot.collider->is_trigger || slot.controller ||
            slot.collider->attached_body() != nullptr ||
            slot.collider->object().get_component<CharacterController>() != nullptr) {
            continue;
        }
        const WorldShape shape = slot.collider->world_shape();
        if (shape.is_valid()) {
            found.push_back({slot.collider, shape});
        }
    }
    return found;
}

} // namespace engine
