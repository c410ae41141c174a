#pragma once
// What a navmesh is baked from: plain boxes on the ground plane, and the settings of the bake.
//
// Ground boxes are walkable on their top face; obstacle boxes (buildings, walls, props) are solid and carve
// their footprint, grown by the agent radius, out of the ground. Boxes may turn about the vertical axis.
// This is data only: `Navigation::bake` turns it into a navmesh, and `collect_scene_bake_input` fills it
// from the scene's static solid colliders. Nothing here reads the scene or keeps a pointer.
//
// Order: fill a NavBakeInput (or let the scene fill it), call `Navigation::bake`, then agents can move.
// Units are world units (metres) and degrees.

#include "platform/base/Math.h"
#include "platform/base/Outcome.h"

#include <string>
#include <vector>

namespace engine {

/// A box in world space: centre, half extents along its own axes, turned YAW degrees about +y.
struct NavBox {
    Vec3 centre;                         ///< world-space centre
    Vec3 half_extents{0.5f, 0.5f, 0.5f}; ///< half sizes along the box's x, y, z (all > 0)
    float yaw_degrees = 0.0f;            ///< rotation about the vertical axis
};

/// How the navmesh is built; the defaults suit the game's characters on a flat city.
struct NavBakeSettings {
    float agent_radius = 0.5f;             ///< clearance kept from obstacles and ground edges
    float agent_height = 2.0f;             ///< headroom an agent needs
    float agent_max_climb = 0.4f;          ///< highest step an agent walks up
    float agent_max_slope_degrees = 45.0f; ///< steepest walkable slope
    float cell_size = 0.25f;               ///< horizontal voxel size (smaller: finer, slower bake)
    float cell_height = 0.1f;              ///< vertical voxel size
    float max_edge_length = 12.0f;         ///< longest polygon edge along the mesh border
    float max_simplification_error = 1.3f; ///< how far a border may stray from the voxel contour (in cells)
    float min_region_area = 4.0f;          ///< walkable islands smaller than this (square units) are dropped
    float merge_region_area = 20.0f;       ///< regions smaller than this (square units) merge into neighbours
    float ground_max_top = 0.3f;           ///< scene bake: a collider whose top is at or below this height ...
    float ground_min_area = 4.0f;          ///< ... and whose footprint is at least this large is ground
};

/// Everything one bake needs.
struct NavBakeInput {
    std::vector<NavBox> ground;    ///< walkable on top
    std::vector<NavBox> obstacles; ///< carved out of the walkable ground
    NavBakeSettings settings;
};

/// Why a bake failed.
enum class NavBakeFailure {
    NONE,
    NO_MESH, ///< Recast made no navmesh of the input (no walkable ground, a bad setting)
    QUERIES, ///< the navmesh was made, but path queries cannot be set up on it
};

/// The outcome of a bake; on failure the previous navmesh (if any) stays in use.
struct NavBakeResult : Outcome<NavBakeFailure> {
    int polygon_count = 0; ///< polygons in the new navmesh
};

} // namespace engine
