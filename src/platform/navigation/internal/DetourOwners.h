#pragma once
// Owning pointers for Detour's objects, which are made and freed by Detour's own allocator.
//
// The navmesh must outlive the query and the crowd made on it: free the crowd and the query first.
// Also the polygon flag every baked polygon carries, which the default query filter asks for.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <memory>

namespace engine::detail {

struct NavMeshFree {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct NavMeshQueryFree {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
struct CrowdFree {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshFree>;
using NavMeshQueryPtr = std::unique_ptr<dtNavMeshQuery, NavMeshQueryFree>;
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdFree>;

/// Polygon flag every walkable polygon carries (Detour's filters reject polygons with no flags).
constexpr unsigned short POLY_FLAG_WALK = 1;

} // namespace engine::detail
