#pragma once
// Baked navmeshes kept in the cache folder, so an arena baked once loads at the next round or launch.
//
// A file is keyed by everything the bake reads (every ground box, every obstacle that can carve, every
// bake setting), the layout of the payload and Detour's own data version; a change to any of them bakes
// anew, while upper storeys that never reach the ground leave the key alone (so the rounds of every seed
// share one file). The payload is the tile exactly as the bake made it (before a mesh linked it) and the
// polygon count. A hit must also be taken by Detour (its magic and version); one it refuses counts as
// damaged. See platform/base/CacheFile.h for the file itself.

#include "platform/base/CacheFile.h"
#include "platform/navigation/NavBake.h"
#include "platform/navigation/internal/RecastBake.h"

#include <cstdint>
#include <filesystem>

namespace engine::detail {

/// The cache file's name inside the cache folder.
inline constexpr const char* NAVMESH_CACHE_FILE = "navmesh.cache";

/// The key of what INPUT bakes.
[[nodiscard]] uint64_t navmesh_key(const NavBakeInput& input);

/// What a look in the cache found: on a hit, the navmesh with its data and polygon count.
struct CachedNavMesh {
    CacheStatus status = CacheStatus::MISSING;
    BakedNavMesh baked;
};

/// Reads the navmesh under KEY from FOLDER.
[[nodiscard]] CachedNavMesh load_cached_navmesh(const std::filesystem::path& folder, uint64_t key);
/// Keeps BAKED (a successful bake) under KEY in FOLDER; false when it cannot be written.
bool store_cached_navmesh(const std::filesystem::path& folder, uint64_t key, const BakedNavMesh& baked);

} // namespace engine::detail
