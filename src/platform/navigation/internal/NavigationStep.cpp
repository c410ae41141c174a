// The NAVIGATION phase: warp teleported agents, set speed limits, plan, let the crowd move, write back.

#include "platform/core/Object.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/internal/NavigationState.h"

#include <DetourCommon.h>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

using detail::AgentRecord;

namespace {

/// An object further than this from where its agent put it was moved by game code.
constexpr float TELEPORT_DISTANCE = 0.01f;
/// Within this of the stopping distance an agent counts as arrived (the crowd's own slow-down is asymptotic).
constexpr float ARRIVAL_TOLERANCE = 0.05f;
/// Slower than this (units per second) an agent keeps its heading.
constexpr float TURN_MIN_SPEED = 0.1f;
/// An arrived agent slower than this and moved less than REST_MOTION a frame for REST_FRAMES frames rests.
constexpr float REST_SPEED = 0.05f;
constexpr float REST_MOTION = 0.002f;
constexpr int REST_FRAMES = 10;
/// A resting agent that a walking one comes this close to (a share of their radii summed) wakes to give way.
/// Only one that moved wakes it: neighbours standing shoulder to shoulder would otherwise keep a packed
/// crowd from ever resting.
constexpr float WAKE_REACH = 1.05f;

/// The speed the agent may walk at now: zero once arrived, and with braking no faster than lets it stop.
float speed_limit(const NavAgent& agent, const dtCrowdAgent& crowd_agent, float remaining) {
    if (crowd_agent.targetState != DT_CROWDAGENT_TARGET_VALID) {
        return agent.speed;
    }
    const float left = remaining - std::max(agent.stopping_distance, ARRIVAL_TOLERANCE);
    if (left <= 0.0f) {
        return 0.0f;
    }
    if (!agent.auto_braking) {
        return agent.speed;
    }
    return std::min(agent.speed, std::sqrt(2.0f * std::max(agent.acceleration, 0.0f) * left));
}

/// Distance from the agent along its corners, then straight on to the end of its corridor.
float corner_distance(const dtCrowdAgent& ag) {
    float total = 0.0f;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        total += dtVdist(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
    }
    if (ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) == 0) {
        total += dtVdist(from, ag.corridor.getTarget());
    }
    return total;
}

/// Turns OBJECT about the vertical towards VELOCITY by at most MAX_DEGREES.
void turn_towards(Object& object, const float* velocity, float max_degrees) {
    if (velocity[0] * velocity[0] + velocity[2] * velocity[2] < TURN_MIN_SPEED * TURN_MIN_SPEED) {
        return;
    }
    const Vec3 forward = object.forward();
    const float current = std::atan2(forward.x, forward.z) * RADIANS_TO_DEGREES;
    const float wanted = std::atan2(velocity[0], velocity[2]) * RADIANS_TO_DEGREES;
    float difference = std::remainder(wanted - current, 360.0f);
    difference = clamp(difference, -max_degrees, max_degrees);
    object.set_rotation(Quat::angle_axis(current + difference, Vec3::up()));
}

} // namespace

void Navigation::State::step(float delta, const NavigationDesc& desc) {
    stats.agents_far = 0;
    set_turns(desc);
    prepare_agents(desc);
    plan_paths(desc);
    crowd->update(delta, nullptr);
    coast(delta, desc);
    push_apart(desc);
    write_back(delta);
    wake_touched(desc);
    for (AgentRecord& r : records) {
        r.held = false; // until game code stops it again
    }
    ++steps;
}

int Navigation::State::steering_interval(const AgentRecord& r, const NavigationDesc& desc) const {
    const int groups = std::max(desc.steering_groups, 1);
    // Each longer interval is a multiple of the shorter ones it stands for, so an agent's turns in it are
    // some of its turns in those, and moving to a shorter one never makes it wait longer than that one.
    const int held = std::max(desc.held_steering_groups, groups) / groups * groups;
    if (!r.far) {
        return r.held ? held : groups;
    }
    const int far = std::max(desc.far_steering_groups, groups) / groups * groups;
    if (!r.held) {
        return far;
    }
    const int both = std::lcm(far, held);
    return std::max(desc.far_held_steering_groups, both) / both * both;
}

bool Navigation::State::is_far(const AgentRecord& r, const NavigationDesc& desc) const {
    if (!far_turns) {
        return false;
    }
    const Vec3 offset = r.written_position - *focus;
    return offset.x * offset.x + offset.z * offset.z > desc.far_distance * desc.far_distance;
}

void Navigation::State::set_turns(const NavigationDesc& desc) {
    far_turns = focus.has_value() && crowd_count > desc.far_after_agents;
    for (size_t kind = 0; kind < turns.size(); ++kind) {
        AgentRecord probe;
        probe.held = (kind & 1U) != 0;
        probe.far = (kind & 2U) != 0;
        const int interval = steering_interval(probe, desc);
        turns[kind] = {static_cast<uint32_t>(interval), static_cast<uint32_t>(steps % static_cast<uint64_t>(interval))};
    }
}

bool Navigation::State::steers_now(const AgentRecord& r, const NavigationDesc& /*desc*/) const {
    // Asked several times per agent and step: the step's own turns were found once, in set_turns.
    const Turn& turn = turns[(r.held ? 1U : 0U) + (r.far ? 2U : 0U)];
    return static_cast<uint32_t>(r.crowd_index) % turn.interval == turn.current;
}

void Navigation::State::coast(float delta, const NavigationDesc& desc) {
    // Agents whose turn it was not were left out of the crowd update: they go on at their velocity,
    // kept on the navmesh by their corridor, and are back to walking for the next frame.
    for (AgentRecord& r : records) {
        if (r.agent == nullptr || r.crowd_index < 0 || r.resting || steers_now(r, desc)) {
            continue;
        }
        dtCrowdAgent& ag = *crowd->getEditableAgent(r.crowd_index);
        ag.state = DT_CROWDAGENT_STATE_WALKING;
        if (ag.vel[0] == 0.0f && ag.vel[1] == 0.0f && ag.vel[2] == 0.0f) {
            continue; // held: it stays where it is
        }
        float next[3];
        dtVmad(next, ag.npos, ag.vel, delta);
        ag.corridor.movePosition(next, query.get(), &filter);
        dtVcopy(ag.npos, ag.corridor.getPos());
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) {
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
        }
    }
}

void Navigation::State::prepare_agents(const NavigationDesc& desc) {
    for (AgentRecord& r : records) {
        if (r.agent == nullptr) {
            continue;
        }
        if (r.crowd_index < 0) {
            if (crowd_count < crowd_limit) {
                enter_crowd(r, desc);
            }
            continue;
        }
        const Vec3 position = r.agent->object().position();
        if ((position - r.written_position).length_squared() > TELEPORT_DISTANCE * TELEPORT_DISTANCE) {
            warp(r, position);
        }
        r.far = is_far(r, desc);
        stats.agents_far += r.far ? 1 : 0;
        dtCrowdAgent& ag = *crowd->getEditableAgent(r.crowd_index);
        const float top_speed = speed_limit(*r.agent, ag, remaining_estimate(r));
        update_rest(r, ag, top_speed > 0.0f && ag.targetState == DT_CROWDAGENT_TARGET_VALID);
        if (r.resting) {
            continue;
        }
        if (!steers_now(r, desc)) {
            ag.state = DT_CROWDAGENT_STATE_INVALID; // coasts this frame (see coast)
            continue;
        }
        const dtCrowdAgentParams params = crowd_params(*r.agent, top_speed, steering_interval(r, desc), desc);
        crowd->updateAgentParameters(r.crowd_index, &params);
    }
}

void Navigation::State::update_rest(AgentRecord& r, dtCrowdAgent& ag, bool wants_to_move) {
    if (r.resting) {
        if (wants_to_move) {
            wake(r, ag);
        }
        return;
    }
    const bool still = !wants_to_move && dtVlenSqr(ag.vel) < REST_SPEED * REST_SPEED && r.last_motion < REST_MOTION;
    r.still_frames = still ? r.still_frames + 1 : 0;
    if (r.still_frames >= REST_FRAMES && ag.state == DT_CROWDAGENT_STATE_WALKING) {
        rest(r, ag);
    }
}

void Navigation::State::plan_paths(const NavigationDesc& desc) {
    const detail::PathEndsSource ends_of = [this](const detail::PathRequest& request, detail::PathEnds& ends) {
        AgentRecord& r = record(request.slot);
        const dtCrowdAgent* ag = crowd_agent(r);
        if (r.agent == nullptr || r.generation != request.generation || !r.queued || ag == nullptr) {
            return false;
        }
        ends.start_ref = ag->corridor.getFirstPoly();
        dtVcopy(ends.start, ag->npos);
        ends.end_ref = r.destination_ref;
        detail::copy_to(ends.end, r.destination);
        if (ends.start_ref == 0 || ends.end_ref == 0) {
            r.queued = false;
            return false;
        }
        return true;
    };
    const detail::PathSink sink = [this](const detail::PathRequest& request, const detail::PathEnds& ends,
                                         const dtPolyRef* polys,
                                         int count) { apply_path(request, ends, polys, count); };
    planner.run(desc.path_iterations_per_frame, ends_of, sink);
}

void Navigation::State::apply_path(const detail::PathRequest& request, const detail::PathEnds& ends,
                                   const dtPolyRef* polys, int count) {
    AgentRecord& r = record(request.slot);
    dtCrowdAgent& ag = *crowd->getEditableAgent(r.crowd_index);
    r.queued = false;
    if (count == 0) {
        crowd->resetMoveTarget(r.crowd_index);
        return;
    }
    // A search that spanned frames may start behind the agent: keep the part from where it stands now.
    const dtPolyRef* start = std::find(polys, polys + count, ag.corridor.getFirstPoly());
    if (start == polys + count) {
        request_path(r);
        return;
    }
    const int length = std::min(static_cast<int>(polys + count - start), detail::PathPlanner::MAX_PATH);
    const dtPolyRef last = start[length - 1];
    float target[3];
    dtVcopy(target, ends.end);
    if (last != ends.end_ref) {
        query->closestPointOnPoly(last, ends.end, target, nullptr); // unreachable: go as near as we can
    }
    ag.corridor.setCorridor(target, start, length);
    ag.boundary.reset();
    ag.partial = last != ends.end_ref;
    ag.targetState = DT_CROWDAGENT_TARGET_VALID;
    ag.targetRef = last;
    dtVcopy(ag.targetPos, target);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetReplanTime = 0.0f;
    r.remaining_known = false;
}

void Navigation::State::push_apart(const NavigationDesc& desc) {
    discs.clear();
    disc_slots.clear();
    for (size_t slot = 0; slot < records.size(); ++slot) {
        const AgentRecord& r = records[slot];
        if (r.agent != nullptr && r.crowd_index >= 0) {
            const dtCrowdAgent& ag = *crowd->getAgent(r.crowd_index);
            // Pushed in the same turns as steered, as DetourCrowd collides them.
            discs.push_back({ag.npos[0], ag.npos[2], ag.params.radius, static_cast<uint32_t>(slot),
                             !r.resting && steers_now(r, desc)});
            disc_slots.push_back(static_cast<int>(slot));
        }
    }
    separation.run(discs, 4.0f * desc.max_agent_radius, separation_result);
    for (size_t i = 0; i < discs.size(); ++i) {
        const Vec2 push = separation_result.pushes[i];
        if (push.x != 0.0f || push.y != 0.0f) {
            move_by(*crowd->getEditableAgent(record(disc_slots[i]).crowd_index), push);
            ++stats.pushes;
        }
    }
    for (const uint32_t woken : separation_result.woken) {
        AgentRecord& r = record(disc_slots[woken]);
        wake(r, *crowd->getEditableAgent(r.crowd_index)); // pushes itself away from the next frame on
    }
}

void Navigation::State::move_by(dtCrowdAgent& ag, Vec2 push) {
    // Along the navmesh surface, so a push never leaves it nor goes through a wall.
    const float next[3] = {ag.npos[0] + push.x, ag.npos[1], ag.npos[2] + push.y};
    ag.corridor.movePosition(next, query.get(), &filter);
    dtVcopy(ag.npos, ag.corridor.getPos());
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) {
        ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
    }
}

void Navigation::State::write_back(float delta) {
    for (AgentRecord& r : records) {
        if (r.agent == nullptr || r.crowd_index < 0 || r.resting) {
            continue;
        }
        const dtCrowdAgent& ag = *crowd->getAgent(r.crowd_index);
        Object& object = r.agent->object();
        const Vec3 position = detail::to_vec3(ag.npos);
        if (object.position() != position) {
            object.set_position(position); // one standing still keeps its pose cached
        }
        r.last_motion = (position - r.written_position).length();
        r.written_position = position;
        if (r.agent->update_rotation) {
            turn(r, delta);
        }
        r.remaining_known = ag.targetState == DT_CROWDAGENT_TARGET_VALID;
        r.remaining = r.remaining_known ? corner_distance(ag) : 0.0f;
    }
}

void Navigation::State::turn(const AgentRecord& r, float delta) {
    if (r.agent == nullptr || r.crowd_index < 0 || r.resting) {
        return; // write_back passes these by
    }
    turn_towards(r.agent->object(), crowd->getAgent(r.crowd_index)->vel,
                 std::max(r.agent->angular_speed, 0.0f) * delta);
}

void Navigation::State::wake_touched(const NavigationDesc& desc) {
    for (const AgentRecord& r : records) {
        if (r.agent == nullptr || r.crowd_index < 0 || r.resting || !steers_now(r, desc) ||
            r.last_motion < REST_MOTION) {
            continue;
        }
        const dtCrowdAgent& ag = *crowd->getAgent(r.crowd_index);
        for (int j = 0; j < ag.nneis; ++j) {
            AgentRecord& other = record(slot_of_crowd_index[static_cast<size_t>(ag.neis[j].idx)]);
            dtCrowdAgent& nei = *crowd->getEditableAgent(ag.neis[j].idx);
            const float reach = WAKE_REACH * (ag.params.radius + nei.params.radius);
            if (other.resting && dtVdist2DSqr(ag.npos, nei.npos) < reach * reach) {
                wake(other, nei);
            }
        }
    }
}

} // namespace engine
