#pragma once
// Runs Recast over a NavBakeInput and returns a one-tile Detour navmesh.
//
// Steps: the ground boxes' top faces are voxelised; spans an agent cannot stand on are dropped; each
// obstacle's footprint is marked unwalkable from its bottom (less the agent height) to its top; the
// walkable area is eroded by the agent radius; regions (watershed), contours, polygons and the detail
// mesh follow. One tile is enough for an arena of a few hundred units. Pure: no logging, no globals.

#include "platform/navigation/NavBake.h"
#include "platform/navigation/internal/DetourOwners.h"

#include <string>

namespace engine::detail {

struct BakedNavMesh {
    NavMeshPtr mesh;        ///< null on failure
    std::string reason;     ///< why it failed
    int polygon_count = 0;
};

/// Voxelises the boxes, carves the obstacles, and builds the polygon and detail meshes.
BakedNavMesh bake_navmesh(const NavBakeInput& input);

} // namespace engine::detail
