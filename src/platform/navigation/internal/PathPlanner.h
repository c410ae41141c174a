#pragma once
// The wrapper's path planner: a queue of agents waiting for a path, A* within a per-frame budget, and a
// small store of recent paths that other agents heading for the same polygon reuse.
//
// DetourCrowd's own queue serves about 100 A* iterations per update for the whole crowd, which starves
// when thousands of agents want paths; here the budget is ours and requests are served in arrival order.
// A search that runs out of budget carries on next frame with the same endpoints.

#include <DetourNavMeshQuery.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace engine::detail {

/// One agent waiting for a path (the slot's generation tells whether it is still the same agent).
struct PathRequest {
    int slot = -1;
    uint32_t generation = 0;
};

/// Where a search starts and ends.
struct PathEnds {
    dtPolyRef start_ref = 0;
    float start[3] = {0, 0, 0};
    dtPolyRef end_ref = 0;
    float end[3] = {0, 0, 0};
};

/// Gives the current ends of a request; false when the request is stale and must be dropped.
using PathEndsSource = std::function<bool(const PathRequest&, PathEnds&)>;
/// Receives a finished path (polygons from start to end, or towards it when the end is unreachable);
/// COUNT is 0 when no path could be found.
using PathSink = std::function<void(const PathRequest&, const PathEnds&, const dtPolyRef* polys, int count)>;

struct PlannerCounters {
    uint64_t planned = 0;
    uint64_t shared = 0;
};

class PathPlanner {
  public:
    static constexpr int MAX_PATH = 256; ///< DetourCrowd's corridors hold this many polygons

    /// Forgets everything and plans on QUERY from now on (null: plans nothing).
    void reset(dtNavMeshQuery* query, const dtQueryFilter* filter, int shared_capacity);
    void enqueue(PathRequest request) { m_queue.push_back(request); }
    [[nodiscard]] int queued() const { return static_cast<int>(m_queue.size()); }
    /// Serves queued requests, spending at most ITERATIONS A* expansions.
    void run(int iterations, const PathEndsSource& ends, const PathSink& sink);
    [[nodiscard]] const PlannerCounters& counters() const { return m_counters; }

  private:
    struct SharedPath {
        dtPolyRef end_ref = 0;
        std::vector<dtPolyRef> polys;
    };
    bool serve_from_store(const PathRequest& request, const PathEnds& ends, const PathSink& sink);
    /// Runs (or resumes) the search of the front request; false when it needs more budget.
    bool search(int& iterations, const PathEnds& ends);
    void remember(dtPolyRef end_ref, const dtPolyRef* polys, int count);

    dtNavMeshQuery* m_query = nullptr;
    const dtQueryFilter* m_filter = nullptr;
    std::deque<PathRequest> m_queue;
    bool m_searching = false; // the front request's search is under way
    PathEnds m_search_ends;
    std::vector<SharedPath> m_store;
    size_t m_store_next = 0;
    int m_store_capacity = 0;
    dtPolyRef m_result[MAX_PATH] = {};
    PlannerCounters m_counters;
};

} // namespace engine::detail
