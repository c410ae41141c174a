/*
 * Works through the queue from the front, answering each request from a stored path if one fits
 * and otherwise by a sliced A* search. Only the front request can have a search under way, and it
 * stays at the front until that ends or the request is dropped. Finished paths that reach their
 * end go into the store before the sink receives them.
 */
#include "platform/navigation/internal/PathPlanner.h"

#include <algorithm>

namespace engine::detail {

// Also drops a search under way, as its state belongs to the old query. The counters carry on.
void PathPlanner::reset(dtNavMeshQuery* query, const dtQueryFilter* filter, int shared_capacity) {
    m_query = query;
    m_filter = filter;
    m_queue.clear();
    m_searching = false;
    m_store.clear();
    m_store_next = 0;
    m_store_capacity = std::max(0, shared_capacity);
}

void PathPlanner::run(int iterations, const PathEndsSource& ends_of, const PathSink& sink) {
    while (m_query != nullptr && !m_queue.empty()) {
        // A copy, because the queue entry is popped before the sink is called with it.
        const PathRequest request = m_queue.front();
        PathEnds ends;
        if (!ends_of(request, ends)) {
            m_queue.pop_front();
            m_searching = false;
            continue;
        }
        if (m_searching && ends.end_ref != m_search_ends.end_ref) {
            m_searching = false; // the destination moved to another polygon meanwhile: start over
        }
        // Costs no iterations, so stored paths are handed out even when the budget is spent.
        if (!m_searching && serve_from_store(request, ends, sink)) {
            m_queue.pop_front();
            continue;
        }
        if (iterations <= 0 || !search(iterations, ends)) {
            return;
        }
        int count = 0;
        const dtStatus status = m_query->finalizeSlicedFindPath(m_result, &count, MAX_PATH);
        m_searching = false;
        m_queue.pop_front();
        if (!dtStatusSucceed(status) || count <= 0) {
            // Passes the ends the search began with; the agent may have moved since.
            sink(request, m_search_ends, m_result, 0);
            continue;
        }
        ++m_counters.planned;
        remember(m_search_ends.end_ref, m_result, count);
        sink(request, m_search_ends, m_result, count);
    }
}

bool PathPlanner::serve_from_store(const PathRequest& request, const PathEnds& ends, const PathSink& sink) {
    if (ends.start_ref == ends.end_ref) {
        sink(request, ends, &ends.start_ref, 1);
        return true;
    }
    for (const SharedPath& shared : m_store) {
        if (shared.end_ref != ends.end_ref) {
            continue;
        }
        const auto found = std::find(shared.polys.begin(), shared.polys.end(), ends.start_ref);
        if (found != shared.polys.end()) {
            ++m_counters.shared;
            // Hands over the tail only: for stored A, B, C, D and a start in C, the sink gets C,
            // D.
            sink(request, ends, &*found, static_cast<int>(shared.polys.end() - found));
            return true;
        }
    }
    return false;
}

bool PathPlanner::search(int& iterations, const PathEnds& ends) {
    if (!m_searching) {
        m_search_ends = ends;
        m_query->initSlicedFindPath(ends.start_ref, ends.end_ref, ends.start, ends.end, m_filter);
        m_searching = true;
    }
    int done = 0;
    const dtStatus status = m_query->updateSlicedFindPath(iterations, &done);
    // Charges at least one, so the budget shrinks even when no iteration was reported.
    iterations -= std::max(done, 1);
    return !dtStatusInProgress(status);
}

void PathPlanner::remember(dtPolyRef end_ref, const dtPolyRef* polys, int count) {
    if (m_store_capacity == 0 || polys[count - 1] != end_ref) {
        return; // a partial path is no use to others: it does not reach the end
    }
    if (static_cast<int>(m_store.size()) < m_store_capacity) {
        m_store.push_back(SharedPath{end_ref, std::vector<dtPolyRef>(polys, polys + count)});
        return;
    }
    SharedPath& reused = m_store[m_store_next]; // oldest first; keeps its buffer
    reused.end_ref = end_ref;
    reused.polys.assign(polys, polys + count);
    // Stays at 0 until the store is full; with room for three it then overwrites 0, 1, 2, 0 and so
    // on.
    m_store_next = (m_store_next + 1) % m_store.size();
}

} // namespace engine::detail
