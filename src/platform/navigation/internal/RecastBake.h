#pragma once
// Runs Recast over a NavBakeInput and returns a one-tile Detour navmesh.
//
// Steps: the ground boxes' top faces are voxelised; spans an agent cannot stand on are dropped; each
// obstacle's footprint is marked unwalkable from its bottom (less the agent height) to its top; the
// walkable area is eroded by the agent radius; regions (watershed), contours, polygons and the detail
// mesh follow. One tile is enough for an arena of a few hundred units. Pure: no logging, no globals.

#include "platform/navigation/NavBake.h"
#include "platform/navigation/internal/DetourOwners.h"

#include <span>
#include <string>
#include <vector>

namespace engine::detail {

struct BakedNavMesh {
    NavMeshPtr mesh;    ///< null on failure
    std::string reason; ///< why it failed
    int polygon_count = 0;
    std::vector<unsigned char> data; ///< the tile as Detour made it, before the mesh took it (for the cache)
};

/// The obstacles of INPUT that can carve its ground, in their order: the walkable surface is made from the
/// ground boxes' tops alone, so an obstacle whose carving range (from its bottom less the agent height)
/// starts above the highest top, with three voxels to spare for rounding, marks nothing (upper storeys).
[[nodiscard]] std::vector<NavBox> carving_obstacles(const NavBakeInput& input);
/// Voxelises the boxes, carves the obstacles that can carve, and builds the polygon and detail meshes.
BakedNavMesh bake_navmesh(const NavBakeInput& input);
/// A navmesh on a copy of DATA (a tile as `BakedNavMesh::data` holds it), or null when Detour refuses it.
NavMeshPtr navmesh_from_data(std::span<const unsigned char> data);

} // namespace engine::detail
