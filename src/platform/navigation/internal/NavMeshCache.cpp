/*
 * Hashes a bake input into a key, and uses that key to read or write one baked tile in a cache
 * folder. The loader checks the payload's counts, then lets Detour take the bytes, and either
 * check failing gives DAMAGED with an empty navmesh. store_cached_navmesh and load_cached_navmesh
 * must agree on the order and width of the fields; PAYLOAD_FORMAT is hashed into the key, so
 * raising it parts new files from those of an older layout.
 */
#include "platform/navigation/internal/NavMeshCache.h"

#include <DetourNavMesh.h>
#include <vector>

namespace engine::detail {

namespace {

/// The payload's layout: the polygon count, then the tile's size and bytes.
constexpr uint32_t PAYLOAD_FORMAT = 1;

void add_vec3(ContentHash& hash, Vec3 v) {
    hash.add(v.x).add(v.y).add(v.z);
}

void add_boxes(ContentHash& hash, const std::vector<NavBox>& boxes) {
    // The count goes first to mark where one list ends: without it, a box moved from the end of
    // the ground list to the start of the obstacles would hash the same.
    hash.add(static_cast<uint64_t>(boxes.size()));
    for (const NavBox& box : boxes) {
        add_vec3(hash, box.centre);
        add_vec3(hash, box.half_extents);
        hash.add(box.yaw_degrees);
    }
}

void add_settings(ContentHash& hash, const NavBakeSettings& s) {
    // A setting that changes the bake has to be listed here, or changing it would leave the key as
    // it was.
    for (const float value : {s.agent_radius, s.agent_height, s.agent_max_climb, s.agent_max_slope_degrees, s.cell_size,
                              s.cell_height, s.max_edge_length, s.max_simplification_error, s.min_region_area,
                              s.merge_region_area, s.ground_max_top, s.ground_min_area}) {
        hash.add(value);
    }
}

} // namespace

uint64_t navmesh_key(const NavBakeInput& input) {
    ContentHash hash;
    hash.add(PAYLOAD_FORMAT).add(static_cast<int32_t>(DT_NAVMESH_VERSION));
    add_boxes(hash, input.ground);
    add_boxes(hash, carving_obstacles(input)); // what cannot change the navmesh does not change its key
    add_settings(hash, input.settings);
    return hash.value();
}

CachedNavMesh load_cached_navmesh(const std::filesystem::path& folder, uint64_t key) {
    const CacheRead read = read_cache_file(folder / NAVMESH_CACHE_FILE, key);
    if (read.status != CacheStatus::HIT) {
        return {read.status, {}};
    }
    PayloadReader in(read.payload);
    int32_t polygon_count = 0;
    uint64_t size = 0;
    // The size must equal exactly what is left, which also keeps the buffer below no larger than
    // the payload.
    if (!in.get(polygon_count) || !in.get(size) || polygon_count <= 0 || size != in.remaining()) {
        return {CacheStatus::DAMAGED, {}};
    }
    std::vector<unsigned char> data(static_cast<size_t>(size));
    in.get_bytes(data.data(), data.size());
    NavMeshPtr mesh = navmesh_from_data(data);
    if (!mesh) {
        return {CacheStatus::DAMAGED, {}};
    }
    return {CacheStatus::HIT, {std::move(mesh), {}, polygon_count, std::move(data)}};
}

bool store_cached_navmesh(const std::filesystem::path& folder, uint64_t key, const BakedNavMesh& baked) {
    PayloadWriter out;
    out.put(static_cast<int32_t>(baked.polygon_count));
    out.put(static_cast<uint64_t>(baked.data.size()));
    out.put_bytes(baked.data.data(), baked.data.size());
    return write_cache_file(folder / NAVMESH_CACHE_FILE, key, out.bytes());
}

} // namespace engine::detail
