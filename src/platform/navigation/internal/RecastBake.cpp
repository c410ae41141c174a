/*
 * Turns ground and obstacle boxes into a Detour navmesh. The top faces of the ground become
 * triangles, which are voxelised, filtered and compacted; obstacles are then carved out before
 * regions, contours and polygons are built and packed into one Detour tile. Each stage needs the
 * result of the one before, and a failure ends the bake with a null mesh and a message. On success
 * the caller gets both the live mesh and the untouched tile bytes, from which the mesh can be made
 * again.
 */
#include "platform/navigation/internal/RecastBake.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace engine::detail {

namespace {

// Recast objects must go back through Recast's own free functions. These deleters let unique_ptr
// do that on every early return.
struct HeightfieldFree {
    void operator()(rcHeightfield* field) const { rcFreeHeightField(field); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* field) const { rcFreeCompactHeightfield(field); }
};
struct ContoursFree {
    void operator()(rcContourSet* set) const { rcFreeContourSet(set); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* mesh) const { rcFreePolyMesh(mesh); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* mesh) const { rcFreePolyMeshDetail(mesh); }
};

// Detour accepts no more than six vertices per polygon, so a larger value would make the tile
// creation fail.
constexpr int MAX_VERTICES_PER_POLYGON = 6;

/// The four footprint corners of BOX at height Y, in an order whose triangles (0,1,2), (0,2,3) face up.
std::array<Vec3, 4> footprint(const NavBox& box, float y) {
    const Quat turn = Quat::angle_axis(box.yaw_degrees, Vec3::up());
    const float hx = box.half_extents.x;
    const float hz = box.half_extents.z;
    const std::array<Vec3, 4> local{Vec3{-hx, 0, -hz}, Vec3{-hx, 0, hz}, Vec3{hx, 0, hz}, Vec3{hx, 0, -hz}};
    std::array<Vec3, 4> corners;
    for (size_t i = 0; i < 4; ++i) {
        corners[i] = box.centre + turn.rotate(local[i]);
        // Overrides the height taken from the centre, so one footprint serves for both top and
        // bottom faces. Turning about the vertical leaves the winding as it was.
        corners[i].y = y;
    }
    return corners;
}

struct Bounds {
    // Starts inside out so that the first point sets both ends. Without any point it stays that
    // way, which is why empty ground is turned away before this is used.
    float min[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    float max[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::lowest()};
    void add(Vec3 p) {
        const float v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            min[i] = std::min(min[i], v[i]);
            max[i] = std::max(max[i], v[i]);
        }
    }
};

/// The top faces of the ground boxes as triangles wound to face up (Recast's walkable test needs that).
std::vector<float> ground_triangles(const NavBakeInput& input, Bounds& bounds) {
    std::vector<float> vertices;
    for (const NavBox& box : input.ground) {
        const auto c = footprint(box, box.centre.y + box.half_extents.y);
        for (const Vec3& p : c) {
            bounds.add(p);
            // The lower corners count towards the bounds although only the top face becomes
            // triangles.
            bounds.add(p - Vec3{0, 2.0f * box.half_extents.y, 0});
        }
        // Shared corners are repeated, giving 18 floats a box, so vertices can be used three by
        // three without an index list.
        for (const Vec3& p : {c[0], c[1], c[2], c[0], c[2], c[3]}) {
            vertices.insert(vertices.end(), {p.x, p.y, p.z});
        }
    }
    return vertices;
}

rcConfig make_config(const NavBakeSettings& s, const Bounds& bounds) {
    rcConfig config{};
    config.cs = s.cell_size;
    config.ch = s.cell_height;
    config.walkableSlopeAngle = s.agent_max_slope_degrees;
    // Height and radius round up and climb rounds down, so the agent never comes out smaller or
    // more able than asked. With cells 0.2 high and 0.3 wide, height 1.9 gives 10, climb 0.5 gives
    // 2 and radius 0.5 gives 2.
    config.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
    config.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
    config.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    config.maxEdgeLen = static_cast<int>(s.max_edge_length / s.cell_size);
    config.maxSimplificationError = s.max_simplification_error;
    // Areas become cell counts, hence the squared cell size: an area of 4 with cells of 0.5 is 16
    // cells.
    config.minRegionArea = static_cast<int>(s.min_region_area / (s.cell_size * s.cell_size));
    config.mergeRegionArea = static_cast<int>(s.merge_region_area / (s.cell_size * s.cell_size));
    config.maxVertsPerPoly = MAX_VERTICES_PER_POLYGON;
    config.detailSampleDist = s.cell_size * 6.0f;
    config.detailSampleMaxError = s.cell_height;
    rcVcopy(config.bmin, bounds.min);
    rcVcopy(config.bmax, bounds.max);
    // Leaves headroom of one agent above the highest ground. Obstacles do not enter the bounds, so
    // the grid covers the ground alone.
    config.bmax[1] += s.agent_height;
    // Needs the final bounds. Width and height are cell counts along x and z; neither is vertical.
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    return config;
}

/// Voxelises the ground and drops spans an agent cannot stand on.
std::unique_ptr<rcHeightfield, HeightfieldFree> rasterize(rcContext& context, const rcConfig& config,
                                                          const std::vector<float>& triangles) {
    std::unique_ptr<rcHeightfield, HeightfieldFree> field(rcAllocHeightfield());
    if (!field || !rcCreateHeightfield(&context, *field, config.width, config.height, config.bmin, config.bmax,
                                       config.cs, config.ch)) {
        return nullptr;
    }
    // Nine floats make a triangle, so one box (18 floats) counts as 2.
    const int count = static_cast<int>(triangles.size() / 9);
    // All triangles start walkable, and the slope test below only clears those that are too steep.
    std::vector<unsigned char> areas(static_cast<size_t>(count), RC_WALKABLE_AREA);
    std::vector<int> indices(static_cast<size_t>(count) * 3);
    // The slope test wants indices, and with repeated vertices these are simply 0, 1, 2 and so on.
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<int>(i);
    }
    rcClearUnwalkableTriangles(&context, config.walkableSlopeAngle, triangles.data(), count * 3, indices.data(), count,
                               areas.data());
    if (!rcRasterizeTriangles(&context, triangles.data(), areas.data(), count, *field, config.walkableClimb)) {
        return nullptr;
    }
    // This filter can make spans walkable again, so it runs before the two that take walkability
    // away.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *field);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *field);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *field);
    return field;
}

/// Marks the obstacles' footprints unwalkable wherever an agent standing there would hit them.
void carve_obstacles(rcContext& context, const NavBakeInput& input, rcCompactHeightfield& compact) {
    for (const NavBox& box : carving_obstacles(input)) {
        const float bottom = box.centre.y - box.half_extents.y;
        const float top = box.centre.y + box.half_extents.y;
        const auto corners = footprint(box, bottom);
        float vertices[12];
        for (size_t i = 0; i < 4; ++i) {
            vertices[i * 3 + 0] = corners[i].x;
            vertices[i * 3 + 1] = corners[i].y;
            vertices[i * 3 + 2] = corners[i].z;
        }
        // The range begins one agent height below the box, because feet there put the head into
        // it. For an agent 2 high and a box from 1.5 to 3, the range is -0.5 to 3 and a floor at 0
        // is carved; with its bottom at 2.5 the range starts at 0.5 and that floor stays walkable.
        rcMarkConvexPolyArea(&context, vertices, 4, bottom - input.settings.agent_height, top, RC_NULL_AREA, compact);
    }
}

std::unique_ptr<rcCompactHeightfield, CompactFree> build_regions(rcContext& context, const rcConfig& config,
                                                                 const NavBakeInput& input, rcHeightfield& field) {
    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, field, *compact)) {
        return nullptr;
    }
    // Must come before the erosion, so that the agent's radius is kept clear around obstacles as
    // well as along outer edges.
    carve_obstacles(context, input, *compact);
    // The order counts: regions grow from the distance field, which has to describe the area
    // already eroded. The border size is 0 because the whole mesh is a single tile.
    if (!rcErodeWalkableArea(&context, config.walkableRadius, *compact) || !rcBuildDistanceField(&context, *compact) ||
        !rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea)) {
        return nullptr;
    }
    return compact;
}

struct PolygonMeshes {
    std::unique_ptr<rcPolyMesh, PolyMeshFree> mesh;
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail;
};

PolygonMeshes build_polygons(rcContext& context, const rcConfig& config, rcCompactHeightfield& compact) {
    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    PolygonMeshes result{std::unique_ptr<rcPolyMesh, PolyMeshFree>(rcAllocPolyMesh()),
                         std::unique_ptr<rcPolyMeshDetail, DetailFree>(rcAllocPolyMeshDetail())};
    // Evaluated left to right: the allocations are checked before they are dereferenced, and each
    // stage reads the output of the previous one. On failure both pointers come back null, which
    // the caller tests on the mesh.
    if (!contours || !result.mesh || !result.detail ||
        !rcBuildContours(&context, compact, config.maxSimplificationError, config.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *result.mesh) ||
        !rcBuildPolyMeshDetail(&context, *result.mesh, compact, config.detailSampleDist, config.detailSampleMaxError,
                               *result.detail)) {
        return {};
    }
    for (int i = 0; i < result.mesh->npolys; ++i) {
        // Detour's standard filter passes a polygon only if it has one of the included flags, so a
        // polygon left at 0 cannot be walked on.
        result.mesh->flags[i] = result.mesh->areas[i] == RC_WALKABLE_AREA ? POLY_FLAG_WALK : 0;
    }
    return result;
}

std::vector<unsigned char> make_detour_data(const rcConfig& config, const NavBakeSettings& settings,
                                            const PolygonMeshes& meshes) {
    const rcPolyMesh& mesh = *meshes.mesh;
    const rcPolyMeshDetail& detail = *meshes.detail;
    dtNavMeshCreateParams params{};
    // The parameters only borrow these arrays, so the meshes must live until the tile has been
    // created.
    params.verts = mesh.verts;
    params.vertCount = mesh.nverts;
    params.polys = mesh.polys;
    params.polyAreas = mesh.areas;
    params.polyFlags = mesh.flags;
    params.polyCount = mesh.npolys;
    params.nvp = mesh.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    // Detour takes these three in world units, unlike the cell counts in the Recast config.
    params.walkableHeight = settings.agent_height;
    params.walkableRadius = settings.agent_radius;
    params.walkableClimb = settings.agent_max_climb;
    rcVcopy(params.bmin, mesh.bmin);
    rcVcopy(params.bmax, mesh.bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return {};
    }
    // Detour allocated the buffer, so it is copied into a vector and returned through dtFree.
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    return tile;
}

const char* check_settings(const NavBakeInput& input) {
    const NavBakeSettings& s = input.settings;
    if (input.ground.empty()) {
        return "no ground to walk on";
    }
    // Written as negated comparisons so that NaN is refused too. The cell sizes are divisors later
    // on; a radius of 0 is allowed and means no erosion.
    if (!(s.cell_size > 0.0f) || !(s.cell_height > 0.0f) || !(s.agent_height > 0.0f) || !(s.agent_radius >= 0.0f)) {
        return "cell sizes and agent height must be positive";
    }
    return nullptr;
}

} // namespace

// Leaves out obstacles too high to affect any ground, by the same lower limit the carving uses.
// With the highest ground at 1, cells 0.2 high and an agent of 2, the limit is 1.6: a box with its
// bottom at 3.7 gives 1.7 and is dropped, one at 3.5 gives 1.5 and is kept.
std::vector<NavBox> carving_obstacles(const NavBakeInput& input) {
    float highest_top = std::numeric_limits<float>::lowest();
    for (const NavBox& box : input.ground) {
        highest_top = std::max(highest_top, box.centre.y + box.half_extents.y);
    }
    const float above = highest_top + 3.0f * input.settings.cell_height;
    std::vector<NavBox> carving;
    for (const NavBox& box : input.obstacles) {
        if (!(box.centre.y - box.half_extents.y - input.settings.agent_height > above)) {
            carving.push_back(box);
        }
    }
    return carving;
}

BakedNavMesh bake_navmesh(const NavBakeInput& input) {
    if (const char* problem = check_settings(input)) {
        return {nullptr, problem, 0, {}};
    }
    // False switches off Recast's logging and timers.
    rcContext context(false);
    Bounds bounds;
    // Fills the bounds as it goes, so it has to run before the config is made from them.
    const std::vector<float> triangles = ground_triangles(input, bounds);
    const rcConfig config = make_config(input.settings, bounds);
    auto field = rasterize(context, config, triangles);
    if (!field) {
        return {nullptr, "voxelising the ground failed", 0, {}};
    }
    auto compact = build_regions(context, config, input, *field);
    // The compact field holds its own copy of what it needs, so the voxels can go before the
    // polygon stage takes more memory.
    field.reset();
    if (!compact) {
        return {nullptr, "building walkable regions failed", 0, {}};
    }
    const PolygonMeshes meshes = build_polygons(context, config, *compact);
    if (!meshes.mesh) {
        return {nullptr, "building polygons failed", 0, {}};
    }
    // The stages can succeed and still leave no polygons; caught here, this gets its own message
    // instead of a failed tile creation.
    if (meshes.mesh->npolys == 0) {
        return {nullptr, "nothing is walkable after carving obstacles", 0, {}};
    }
    std::vector<unsigned char> data = make_detour_data(config, input.settings, meshes);
    // Empty data from a failed tile creation yields a null mesh as well, so one check covers both
    // steps.
    NavMeshPtr navmesh = navmesh_from_data(data);
    if (!navmesh) {
        return {nullptr, "creating the Detour navmesh failed", 0, {}};
    }
    // The mesh works on its own copy, so the tile bytes can be moved out to the caller.
    return {std::move(navmesh), {}, meshes.mesh->npolys, std::move(data)};
}

// The mesh links its polygons inside the tile it is given, so it gets a copy and the data stays as made.
NavMeshPtr navmesh_from_data(std::span<const unsigned char> data) {
    if (data.empty()) {
        return nullptr;
    }
    // Has to come from dtAlloc, since DT_TILE_FREE_DATA makes the mesh release it with dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    NavMeshPtr navmesh(dtAllocNavMesh());
    if (!navmesh || dtStatusFailed(navmesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        // The mesh takes ownership only when init succeeds, so until then the copy has to be freed
        // here.
        dtFree(copy);
        return nullptr;
    }
    return navmesh;
}

} // namespace engine::detail
