/*
 * Keeps the agents' records in step with a Detour crowd that may be absent, replaced or enlarged
 * while they exist. A record outlives the crowd: outside it, crowd_index is -1 and the destination
 * simply waits, until enter_crowd puts the agent on the mesh and asks for its path. A new
 * destination first tries to slide the end of the current corridor and otherwise joins the
 * planner's queue. Crowd, query and planner all point into the mesh, so they are replaced or let
 * go in that light, and crowd indices change whenever the crowd does.
 */
#include "platform/navigation/internal/NavigationState.h"

#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/navigation/NavAgent.h"

#include <DetourCommon.h>
#include <algorithm>
#include <bit>
#include <string>
#include <utility>

namespace engine {

using detail::AgentRecord;
using detail::Projection;

namespace {

// Size of the query's node pool: a path search that uses it up ends with a partial path.
constexpr int QUERY_NODES = 4096;
/// Search boxes for the nearest navmesh point, tried in turn (the last one is the whole mesh).
constexpr float NEAREST_SEARCH[][3] = {{1.0f, 2.0f, 1.0f}, {4.0f, 4.0f, 4.0f}, {16.0f, 8.0f, 16.0f}};

// Adjusts avoidance set 0, the one agents use because crowd_params leaves their avoidance type at
// zero. The sets live inside the crowd, so each newly made crowd needs this call.
void configure_avoidance(dtCrowd& crowd) {
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    params.adaptiveDivs = 5;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 1;
    crowd.setObstacleAvoidanceParams(0, &params);
}

/// Room for COUNT agents: the next power of two, within [1, LIMIT].
int room_for(int count, int limit) {
    // Five agents get room for 8, or for 6 under a limit of 6; a count of 0 gets 1.
    return std::clamp(static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(count, 1)))), 1, limit);
}

/// Copies what a crowd agent is doing into a fresh agent of another crowd (placed at its position).
void carry_over(const dtCrowdAgent& from, dtCrowdAgent& to) {
    // The agent's params are not copied here, since addAgent already took them. Its neighbours and
    // local boundary are left out too: the crowd update gathers them again for walking agents.
    to.state = from.state;
    to.partial = from.partial;
    to.topologyOptTime = from.topologyOptTime;
    to.desiredSpeed = from.desiredSpeed;
    dtVcopy(to.npos, from.npos);
    for (const auto& [source, target] :
         {std::pair{from.disp, to.disp}, {from.dvel, to.dvel}, {from.nvel, to.nvel}, {from.vel, to.vel}}) {
        dtVcopy(target, source);
    }
    // reset sets the corridor's position, which setCorridor does not touch; setCorridor then
    // replaces the one-polygon path. It requires at least one polygon, hence the check on the
    // count.
    to.corridor.reset(from.corridor.getFirstPoly(), from.npos);
    if (from.corridor.getPathCount() > 0) {
        to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    }
    to.ncorners = from.ncorners;
    std::copy_n(from.cornerVerts, DT_CROWDAGENT_MAX_CORNERS * 3, to.cornerVerts);
    std::copy_n(from.cornerFlags, DT_CROWDAGENT_MAX_CORNERS, to.cornerFlags);
    std::copy_n(from.cornerPolys, DT_CROWDAGENT_MAX_CORNERS, to.cornerPolys);
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    to.targetPathqRef = DT_PATHQ_INVALID;
    if (from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        to.targetState = DT_CROWDAGENT_TARGET_REQUESTING; // the old crowd's own queue is gone: ask the new one
    }
}

} // namespace

bool Navigation::State::adopt_mesh(detail::NavMeshPtr new_mesh, const NavigationDesc& desc) {
    detail::NavMeshQueryPtr new_query(dtAllocNavMeshQuery());
    // The new query is made before anything is let go, so a failure here leaves the old mesh,
    // query and crowd in use.
    if (!new_query || dtStatusFailed(new_query->init(new_mesh.get(), QUERY_NODES))) {
        return false;
    }
    crowd.reset(); // the crowd points into the old mesh: go first
    query = std::move(new_query);
    mesh = std::move(new_mesh);
    stats = {};
    warned_no_navmesh = false;
    return rebuild_crowd(desc);
}

// Lets go in order of dependence: the planner's pointers, the crowd, the query, then the mesh they
// refer to. Records keep their agents and destinations, so a later adopt_mesh can enter them
// again.
void Navigation::State::drop_mesh() {
    planner.reset(nullptr, nullptr, 0);
    crowd.reset();
    query.reset();
    mesh.reset();
    polygon_count = 0;
    crowd_count = 0;
    for (AgentRecord& record : records) {
        record.crowd_index = -1;
        record.queued = false;
    }
}

bool Navigation::State::rebuild_crowd(const NavigationDesc& desc) {
    // Room for the agents already there, so a scene that creates its crowd before the bake sets it once.
    crowd_limit = std::clamp(desc.max_agents, 1, MAX_CROWD_AGENTS);
    // With an initial capacity of 16, 20 registered agents and a limit of 100, the crowd starts
    // with 32 places.
    crowd_capacity = room_for(std::max(desc.initial_capacity, agent_count()), crowd_limit);
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(crowd_capacity, desc.max_agent_radius, mesh.get())) {
        crowd.reset();
        crowd_capacity = 0;
        return false;
    }
    configure_avoidance(*crowd);
    planner.reset(query.get(), &filter, desc.shared_paths);
    // Cached projections hold polygon refs of the previous mesh, so they must not outlive it.
    projections = {};
    warned_full = false;
    // The count and the slot table must be ready before the loop, because enter_crowd tests the
    // one and writes the other.
    crowd_count = 0;
    slot_of_crowd_index.assign(static_cast<size_t>(crowd_capacity), -1);
    for (AgentRecord& record : records) {
        record.crowd_index = -1;
        record.queued = false;
        if (record.agent != nullptr) {
            enter_crowd(record, desc);
        }
    }
    return true;
}

// A dtCrowd has a fixed size, so a larger one is built beside the old, the agents are copied
// across and the two are swapped at the end. Until the swap the old crowd stays whole.
bool Navigation::State::grow_crowd(const NavigationDesc& desc) {
    if (crowd_capacity >= crowd_limit) {
        if (!warned_full) {
            warned_full = true;
            log_item(LogItem::NAV_CROWD_FULL, "navigation: the crowd is full (" + std::to_string(crowd_limit) +
                                                  " agents); further agents stand still");
        }
        return false;
    }
    // A crowd of 64 grows to 128, or to 100 if that is the limit.
    const int capacity = std::min(crowd_limit, crowd_capacity * 2);
    detail::CrowdPtr bigger(dtAllocCrowd());
    if (!bigger || !bigger->init(capacity, desc.max_agent_radius, mesh.get())) {
        crowd_limit = crowd_capacity; // no more room to be had: the next attempt warns that the crowd is full
        log_item(LogItem::NAV_CROWD_NO_ROOM,
                 "navigation: cannot make room for " + std::to_string(capacity) + " agents");
        // With the limit lowered to the present capacity, this call takes the first branch and
        // returns false, so it goes just one level deep.
        return grow_crowd(desc);
    }
    configure_avoidance(*bigger);
    std::vector<int> slots(static_cast<size_t>(capacity), -1);
    for (size_t slot = 0; slot < records.size(); ++slot) {
        AgentRecord& r = records[slot];
        if (r.agent == nullptr || r.crowd_index < 0) {
            continue;
        }
        const dtCrowdAgent& old = *crowd->getAgent(r.crowd_index);
        // Indices are given out afresh in record order: records that held 5, 0 and 2 now get 0, 1
        // and 2. Both the record and the slot table must therefore be rewritten.
        const int index = bigger->addAgent(old.npos, &old.params); // cannot fail: there is room for all
        carry_over(old, *bigger->getEditableAgent(index));
        slots[static_cast<size_t>(index)] = static_cast<int>(slot);
        r.crowd_index = index;
    }
    // This frees the old crowd, so a dtCrowdAgent pointer fetched before growing must be fetched
    // again.
    crowd = std::move(bigger);
    slot_of_crowd_index = std::move(slots);
    crowd_capacity = capacity;
    return true;
}

bool Navigation::State::project(Vec3 point, Projection& out) const {
    if (!query || !point.is_finite()) {
        return false;
    }
    const float centre[3] = {point.x, point.y, point.z};
    // The cast picks the const getTile, as the other overload is private to dtNavMesh. The bake
    // makes a single tile, so tile 0 has the bounds.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.get())->getTile(0);
    const float whole[3] = {tile->header->bmax[0] - tile->header->bmin[0] + std::abs(point.x),
                            tile->header->bmax[1] - tile->header->bmin[1] + std::abs(point.y),
                            tile->header->bmax[2] - tile->header->bmin[2] + std::abs(point.z)};
    float nearest[3];
    for (int attempt = 0; attempt < 4; ++attempt) {
        const float* extents = attempt < 3 ? NEAREST_SEARCH[attempt] : whole;
        dtPolyRef ref = 0;
        // findNearestPoly also reports success when the box holds no polygon, leaving ref at 0, so
        // both are tested before a wider box is tried.
        if (dtStatusSucceed(query->findNearestPoly(centre, extents, &filter, &ref, nearest)) && ref != 0) {
            out = {ref, detail::to_vec3(nearest)};
            return true;
        }
    }
    return false;
}

bool Navigation::State::project_cached(Vec3 point, Projection& out) {
    for (const auto& entry : projections.entries) {
        if (entry.used && entry.asked == point) {
            out = entry.result;
            return true;
        }
    }
    if (!project(point, out)) {
        return false;
    }
    // The entries form a ring: after entry 15 comes entry 0, overwriting the oldest. Failed
    // projections are not kept, so an unreachable point is searched for again at each request.
    projections.entries[projections.next] = {point, out, true};
    projections.next = (projections.next + 1) % projections.entries.size();
    return true;
}

// ---- records

int Navigation::State::add_record(NavAgent& agent, const NavigationDesc& desc) {
    int slot = 0;
    if (!free_slots.empty()) {
        slot = free_slots.back();
        free_slots.pop_back();
    } else {
        slot = static_cast<int>(records.size());
        // Growing the vector may move the records, so a reference to one must not be held across
        // this call; slot numbers stay good.
        records.emplace_back();
    }
    AgentRecord& fresh = record(slot);
    // Read before the record is blanked, so the count carries on: a slot reused after generation 3
    // becomes 4, and a request queued for its former agent still bears 3.
    const uint32_t generation = fresh.generation + 1;
    fresh = AgentRecord{};
    fresh.agent = &agent;
    fresh.generation = generation;
    fresh.written_position = agent.object().position();
    if (crowd) {
        // Failing to enter is no error: the agent stays registered with crowd_index -1.
        enter_crowd(fresh, desc);
    }
    return slot;
}

void Navigation::State::remove_record(int slot) {
    AgentRecord& old = record(slot);
    if (crowd && old.crowd_index >= 0) {
        crowd->removeAgent(old.crowd_index);
        --crowd_count;
    }
    // The generation stays in the freed record, because add_record counts on from it.
    old.agent = nullptr;
    old.crowd_index = -1;
    old.queued = false;
    free_slots.push_back(slot);
}

int Navigation::State::agents_in_crowd() const {
    return crowd_count;
}

dtCrowdAgent* Navigation::State::crowd_agent(const AgentRecord& r) const {
    return crowd && r.crowd_index >= 0 ? crowd->getEditableAgent(r.crowd_index) : nullptr;
}

dtCrowdAgentParams Navigation::State::crowd_params(const NavAgent& agent, float top_speed, int interval,
                                                   const NavigationDesc& desc) const {
    dtCrowdAgentParams params{};
    // The upper bound is the radius the crowd was initialised with.
    params.radius = std::clamp(agent.radius, 0.01f, desc.max_agent_radius);
    params.height = std::max(agent.height, 0.01f);
    // Steering every Nth frame, the velocity may change N frames' worth at a time.
    params.maxAcceleration = std::max(agent.acceleration, 0.0f) * static_cast<float>(interval);
    params.maxSpeed = std::max(top_speed, 0.0f);
    // Both ranges grow with the agent: a radius of 0.5 and a neighbour_range of 8 give 4 for
    // neighbours and 15 for path optimisation.
    params.collisionQueryRange = params.radius * desc.neighbour_range;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = desc.separation_weight;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS;
    // Separation and obstacle avoidance exclude each other; other modes keep just the anticipation
    // of turns.
    if (desc.avoidance == NavAvoidance::SEPARATION) {
        params.updateFlags |= DT_CROWD_SEPARATION;
    } else if (desc.avoidance == NavAvoidance::FULL) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    }
    return params;
}

bool Navigation::State::enter_crowd(AgentRecord& r, const NavigationDesc& desc) {
    Projection start;
    // Projecting comes before making room, so an agent with no navmesh near it does not make the
    // crowd grow.
    if (!project(r.agent->object().position(), start)) {
        return false;
    }
    if (crowd_count >= crowd_capacity && !grow_crowd(desc)) {
        return false;
    }
    const dtCrowdAgentParams params = crowd_params(*r.agent, r.agent->speed, steering_interval(r, desc), desc);
    float position[3];
    detail::copy_to(position, start.point);
    r.crowd_index = crowd->addAgent(position, &params);
    if (r.crowd_index < 0) {
        return false;
    }
    ++crowd_count;
    // The slot is worked out from the record's address, so r must be the element inside records,
    // not a copy.
    slot_of_crowd_index[static_cast<size_t>(r.crowd_index)] = static_cast<int>(&r - records.data());
    r.resting = false;
    r.far = false;
    r.still_frames = 0;
    r.agent->object().set_position(start.point);
    // Read back from the object rather than taken from start.point, so later comparisons use the
    // value the object itself reports.
    r.written_position = r.agent->object().position();
    // A destination given while outside the crowd was stored unprojected; now that crowd_index is
    // set, this call projects it and asks for a path.
    if (r.has_destination) {
        set_destination(r, r.destination, desc);
    }
    return true;
}

// ---- requests

bool Navigation::State::set_destination(AgentRecord& r, Vec3 destination, const NavigationDesc& desc) {
    r.has_destination = true;
    dtCrowdAgent* crowd_agent = this->crowd_agent(r);
    Projection target;
    if (crowd_agent == nullptr || !project_cached(destination, target)) {
        r.destination = destination; // planned once the agent is on a navmesh
        return true;
    }
    r.destination = target.point;
    r.destination_ref = target.ref;
    // A queued request is enqueued with slot and generation, not a destination, so for a waiting
    // agent it is enough to have stored the new one above.
    if (!r.queued && slide_target(r, *crowd_agent, target, desc)) {
        return true;
    }
    request_path(r);
    return true;
}

bool Navigation::State::slide_target(AgentRecord& r, dtCrowdAgent& ag, const Projection& target,
                                     const NavigationDesc& desc) {
    float wanted[3];
    detail::copy_to(wanted, target.point);
    // Sliding needs a finished path to work on and a short move; the distance is taken from the
    // crowd's present target, not from the agent.
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.corridor.getPathCount() == 0 ||
        dtVdist(ag.targetPos, wanted) > desc.retarget_distance) {
        return false;
    }
    // The slide stops at walls, so its end is compared with the wanted point on the ground plane.
    // 1e-6 is a squared distance, allowing 0.001 units. The corridor's end may have moved by then,
    // so a false result has to be followed by a new plan, as set_destination does.
    if (!ag.corridor.moveTargetPosition(wanted, query.get(), &filter) ||
        dtVdist2DSqr(ag.corridor.getTarget(), wanted) > 1e-6f) {
        return false; // a wall lies between the old and the new destination: plan afresh
    }
    // The next move is measured from here, so a target moving 1.5 units at a time can be followed
    // for long with a retarget_distance of 2.
    dtVcopy(ag.targetPos, wanted);
    ag.targetRef = ag.corridor.getLastPoly();
    ++stats.targets_moved;
    r.remaining_known = false; // the corners are stale until the next crowd update
    return true;
}

void Navigation::State::request_path(AgentRecord& r) {
    if (r.queued) {
        return;
    }
    r.queued = true;
    // As in enter_crowd, r must live in records for this subtraction to give its slot.
    planner.enqueue({static_cast<int>(&r - records.data()), r.generation});
}

void Navigation::State::reset_path(AgentRecord& r) {
    r.has_destination = false;
    r.queued = false; // a queued request for it is dropped when served
    r.remaining = 0.0f;
    r.remaining_known = false;
    if (crowd && r.crowd_index >= 0) {
        crowd->resetMoveTarget(r.crowd_index);
    }
}

bool Navigation::State::warp(AgentRecord& r, Vec3 position) {
    dtCrowdAgent* ag = crowd_agent(r);
    Projection place;
    if (ag == nullptr || !project(position, place)) {
        return false;
    }
    // The crowd agent is edited in place rather than removed and added, so its index and the slot
    // table stay valid. What belonged to the old place (corridor, boundary, neighbours, corners,
    // velocities) has to be cleared by hand.
    detail::copy_to(ag->npos, place.point);
    ag->corridor.reset(place.ref, ag->npos);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0.0f;
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->desiredSpeed = 0.0f;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    for (float* v : {ag->vel, ag->nvel, ag->dvel, ag->disp}) {
        dtVset(v, 0.0f, 0.0f, 0.0f);
    }
    crowd->resetMoveTarget(r.crowd_index);
    r.resting = false;
    r.still_frames = 0;
    r.agent->object().set_position(place.point);
    // Recording the new place keeps this move from looking like a teleport made by game code.
    r.written_position = r.agent->object().position();
    r.remaining_known = false;
    ++stats.warps;
    if (r.has_destination) {
        r.queued = false;
        request_path(r);
    }
    return true;
}

void Navigation::State::set_velocity(AgentRecord& r, Vec3 velocity) {
    dtCrowdAgent* ag = crowd_agent(r);
    if (ag == nullptr) {
        return;
    }
    // A zero velocity does not wake a resting agent.
    if (r.resting && velocity.length_squared() > 0.0f) {
        wake(r, *ag);
    }
    r.held = velocity.length_squared() == 0.0f;
    // With current, new and desired velocity all equal, the acceleration limit has no difference
    // to work off until the agent is steered again.
    detail::copy_to(ag->vel, velocity);
    detail::copy_to(ag->nvel, velocity);
    detail::copy_to(ag->dvel, velocity);
}

// Corridor and target are left alone, so wake can resume by restoring the walking state.
void Navigation::State::rest(AgentRecord& r, dtCrowdAgent& ag) {
    // A crowd agent that is not walking still blocks the others, but costs nothing to steer.
    r.resting = true;
    ag.state = DT_CROWDAGENT_STATE_INVALID;
    for (float* v : {ag.vel, ag.nvel, ag.dvel}) {
        dtVset(v, 0.0f, 0.0f, 0.0f);
    }
}

void Navigation::State::wake(AgentRecord& r, dtCrowdAgent& ag) {
    r.resting = false;
    // The count of still frames starts over, so an agent just woken is not taken for one that has
    // long stood still.
    r.still_frames = 0;
    ag.state = DT_CROWDAGENT_STATE_WALKING;
}

float Navigation::State::remaining_estimate(const AgentRecord& r) const {
    if (r.remaining_known) {
        return r.remaining;
    }
    const dtCrowdAgent* ag = crowd_agent(r);
    // The straight line to the corridor's end, which falls short where the path bends: legs of 3
    // and 4 at a right angle give 5 instead of 7. Outside the crowd the answer is 0, which
    // therefore does not prove arrival.
    return ag != nullptr ? dtVdist(ag->npos, ag->corridor.getTarget()) : 0.0f;
}

} // namespace engine
