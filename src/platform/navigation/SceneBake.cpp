/*
 * Turns the scene's static solid colliders into boxes and hands them to the navmesh bake. Each
 * valid collider lands in exactly one of two lists, ground or obstacles. The scene is read again
 * on every call, and only the finished input is passed on.
 */
#include "platform/navigation/SceneBake.h"

#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

/// The collider's shape as a box (round shapes by their bounds).
NavBox as_box(const WorldShape& shape) {
    switch (shape.kind) {
    case ShapeKind::BOX:
        return {shape.centre, shape.half_extents, shape.yaw_degrees};
    case ShapeKind::SPHERE:
        return {shape.centre, {shape.radius, shape.radius, shape.radius}, 0.0f};
    case ShapeKind::CAPSULE:
        // The rounded ends add a radius above and below the segment: half_segment 0.5 and radius
        // 0.4 give a half height of 0.9.
        return {shape.centre, {shape.radius, shape.half_segment + shape.radius, shape.radius}, 0.0f};
    }
    return {};
}

// Both limits are inclusive, and yaw changes neither top nor footprint. Half extents of 5 by 5
// cover 4 * 5 * 5 = 100.
bool is_ground(const WorldShape& shape, const NavBakeSettings& settings) {
    const float top = shape.centre.y + shape.half_extents.y;
    const float area = 4.0f * shape.half_extents.x * shape.half_extents.z;
    return shape.kind == ShapeKind::BOX && top <= settings.ground_max_top && area >= settings.ground_min_area;
}

} // namespace

NavBakeInput collect_scene_bake_input(World& world, const NavBakeSettings& settings) {
    NavBakeInput input;
    input.settings = settings;
    for (const StaticSolidCollider& entry : world.system<PhysicsWorld>().static_solid_colliders()) {
        if (!entry.shape.is_valid()) {
            continue;
        }
        (is_ground(entry.shape, settings) ? input.ground : input.obstacles).push_back(as_box(entry.shape));
    }
    return input;
}

NavBakeResult Navigation::bake_from_scene(const NavBakeSettings& settings) {
    return bake(collect_scene_bake_input(m_world, settings));
}

} // namespace engine
