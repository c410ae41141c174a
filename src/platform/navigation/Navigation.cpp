/*
 * Owns the world's navmesh and the crowd walking on it, and answers agents by slot number. A bake
 * takes its mesh from the cache or builds it, then hands it to the shared state, which the
 * per-frame step, the queries and the agent calls all use. Agents may register before a mesh
 * exists; the step does nothing until one is adopted. Planning, steering and record keeping are
 * delegated to that state, while the code here guards the calls, logs and reports results.
 */
#include "platform/navigation/Navigation.h"

#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/internal/NavMeshCache.h"
#include "platform/navigation/internal/NavigationState.h"
#include "platform/navigation/internal/RecastBake.h"

#include <algorithm>
#include <string>

namespace engine {

using detail::AgentRecord;

Navigation::Navigation(World& world) : m_world(world), m_state(std::make_unique<State>()) {}

// Defined here because `State` is only declared in the header, and unique_ptr needs the complete
// type to delete it.
Navigation::~Navigation() = default;

void Navigation::configure(const NavigationDesc& desc) {
    m_desc = desc;
    // Without a mesh there is no crowd to rebuild; the stored settings are then used when the next
    // bake adopts its mesh.
    if (m_state->mesh) {
        m_state->rebuild_crowd(m_desc);
    }
}

namespace {

/// INPUT's navmesh from the cache folder when it holds one for this input, else baked (and kept there
/// for the next time).
detail::BakedNavMesh cached_or_baked(const NavBakeInput& input, const std::filesystem::path& folder) {
    // An empty folder turns caching off, so each call bakes.
    if (folder.empty()) {
        return detail::bake_navmesh(input);
    }
    const uint64_t key = detail::navmesh_key(input);
    detail::CachedNavMesh cached = detail::load_cached_navmesh(folder, key);
    // Any status other than a hit falls through to a bake, so an unusable cache entry costs time
    // but does not fail the call.
    if (cached.status == CacheStatus::HIT) {
        log_item(LogItem::NAV_MESH_FROM_CACHE, "navigation: navmesh loaded from the cache");
        // Returning a member of a local does not move it implicitly; without std::move this would
        // ask for a copy.
        return std::move(cached.baked);
    }
    detail::BakedNavMesh baked = detail::bake_navmesh(input);
    // Failed bakes are not stored. A failed store is only logged, since the mesh in hand is still
    // good for this run.
    if (baked.mesh && !detail::store_cached_navmesh(folder, key, baked)) {
        log_item(LogItem::NAV_MESH_NOT_KEPT, "navigation: the baked navmesh cannot be kept in " + folder.string());
    }
    return baked;
}

} // namespace

NavBakeResult Navigation::bake(const NavBakeInput& input) {
    detail::BakedNavMesh baked = cached_or_baked(input, m_world.cache_folder());
    // Returning before `adopt_mesh` leaves the current mesh and crowd untouched.
    if (!baked.mesh) {
        log_item(LogItem::NAV_BAKE_FAILED, "navigation: bake failed: " + baked.reason);
        return {{NavBakeFailure::NO_MESH, baked.reason}, 0};
    }
    if (!m_state->adopt_mesh(std::move(baked.mesh), m_desc)) {
        log_item(LogItem::NAV_BAKE_FAILED, "navigation: bake failed: cannot set up path queries on the new navmesh");
        return {{NavBakeFailure::QUERIES, "cannot set up path queries"}, 0};
    }
    // Set only after adoption, so a failed bake does not overwrite the count of the mesh in use.
    // Moving `baked.mesh` away left this member intact.
    m_state->polygon_count = baked.polygon_count;
    log_item(LogItem::NAV_MESH_BAKED,
             "navigation: navmesh baked, " + std::to_string(baked.polygon_count) + " polygons");
    return {{}, baked.polygon_count};
}

void Navigation::clear() {
    m_state->drop_mesh();
}

bool Navigation::has_navmesh() const {
    return m_state->mesh != nullptr;
}

int Navigation::polygon_count() const {
    // Checks the mesh first, so a count stored by an earlier bake is not reported once that mesh
    // is dropped.
    return m_state->mesh ? m_state->polygon_count : 0;
}

std::optional<Vec3> Navigation::find_nearest_point(Vec3 point) const {
    detail::Projection projection;
    if (!m_state->project(point, projection)) {
        return std::nullopt;
    }
    return projection.point;
}

NavigationStats Navigation::stats() const {
    // Starts from the counters kept in the state and overwrites those that the planner, crowd and
    // records know better. Counting resting agents walks every record, so the cost grows with
    // their number.
    NavigationStats stats = m_state->stats;
    stats.paths_planned = m_state->planner.counters().planned;
    stats.paths_shared = m_state->planner.counters().shared;
    stats.queued_requests = m_state->planner.queued();
    stats.agents_in_crowd = m_state->agents_in_crowd();
    stats.crowd_capacity = m_state->crowd ? m_state->crowd_capacity : 0;
    stats.agents_resting = static_cast<int>(std::count_if(m_state->records.begin(), m_state->records.end(),
                                                          [](const detail::AgentRecord& r) { return r.resting; }));
    return stats;
}

void Navigation::set_focus(Vec3 point) {
    m_state->focus = point;
}

void Navigation::run_phase(Phase phase) {
    if (phase != Phase::NAVIGATION) {
        return;
    }
    if (!m_state->mesh) {
        // The flag is set only when an agent is present, so a world without agents stays silent
        // and the warning is kept for the first one that needs it.
        if (!m_state->warned_no_navmesh && m_state->agent_count() > 0) {
            m_state->warned_no_navmesh = true;
            log_item(LogItem::NAV_NO_MESH, "navigation: no navmesh has been baked; agents stand still");
        }
        return;
    }
    const float delta = m_world.time().delta;
    // A frame in which no time passes, such as a paused one, moves nobody.
    if (delta <= 0.0f) {
        return;
    }
    m_state->step(delta, m_desc);
}

void Navigation::on_scene_unloaded() {
    m_state->drop_mesh();
    m_state->focus.reset(); // it was the unloaded scene's
}

// ---- agents

int Navigation::add_agent(NavAgent& agent) {
    return m_state->add_record(agent, m_desc);
}

void Navigation::remove_agent(int slot, const NavAgent& agent) {
    if (owns(slot, agent)) {
        m_state->remove_record(slot);
    }
}

// The range tests must come before the indexing: -1 stops at the first, and with 3 records slot 3
// stops at the second. Comparing the agent's address then rejects a slot that now holds another
// agent.
bool Navigation::owns(int slot, const NavAgent& agent) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_state->records.size() &&
           m_state->records[static_cast<size_t>(slot)].agent == &agent;
}

// The slot methods from here on do not call `owns`; NavAgent does so in `registered` before each
// call, and any new caller must do the same.
bool Navigation::set_destination(int slot, Vec3 destination) {
    return m_state->set_destination(m_state->record(slot), destination, m_desc);
}

Vec3 Navigation::destination(int slot) const {
    const AgentRecord& record = m_state->record(slot);
    return record.has_destination ? record.destination : record.agent->object().position();
}

Vec3 Navigation::velocity(int slot) const {
    const dtCrowdAgent* crowd_agent = m_state->crowd_agent(m_state->record(slot));
    return crowd_agent != nullptr ? detail::to_vec3(crowd_agent->vel) : Vec3{};
}

void Navigation::set_velocity(int slot, Vec3 velocity) {
    m_state->set_velocity(m_state->record(slot), velocity);
}

void Navigation::reset_path(int slot) {
    m_state->reset_path(m_state->record(slot));
}

bool Navigation::path_pending(int slot) const {
    const AgentRecord& record = m_state->record(slot);
    // Pending covers two cases: a request waiting in the queue, and an agent that has a
    // destination but no place in the crowd yet.
    return record.queued || (record.has_destination && m_state->crowd_agent(record) == nullptr);
}

bool Navigation::has_path(int slot) const {
    const dtCrowdAgent* crowd_agent = m_state->crowd_agent(m_state->record(slot));
    return crowd_agent != nullptr && crowd_agent->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float Navigation::remaining_distance(int slot) const {
    const AgentRecord& record = m_state->record(slot);
    // `has_path` also guarantees a crowd agent, so the estimate is not asked for without one.
    return has_path(slot) ? m_state->remaining_estimate(record) : 0.0f;
}

bool Navigation::warp(int slot, Vec3 position) {
    return m_state->warp(m_state->record(slot), position);
}

bool Navigation::on_navmesh(int slot) const {
    // Membership of the crowd is the test, not geometry: an agent outside it gets false wherever
    // its object stands.
    return m_state->crowd_agent(m_state->record(slot)) != nullptr;
}

void Navigation::turn_to_velocity(int slot) {
    const float delta = m_world.time().delta;
    if (m_state->mesh && delta > 0.0f) { // as run_phase: without a step, no turn
        m_state->turn(m_state->record(slot), delta);
    }
}

} // namespace engine
