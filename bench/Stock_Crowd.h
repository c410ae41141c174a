#pragma once
// The peer of our navigation: DetourCrowd used as it comes (its own path queue, its default obstacle
// avoidance settings, the update flags of its demo), on the city block's navmesh (baked by our bake, so
// both walk the same polygons). FOLLOWERS agents, a fifth each behind five leaders patrolling their loops
// without braking, as bench_navigation's crowds: every frame each follower farther from its leader than
// its stopping distance asks for the leader's position, and one within it is stopped. Only the crowd's
// update is timed; the result is its mean per agent (leaders included).

#include "City_Block.h"
#include "platform/navigation/internal/RecastBake.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace stock_crowd {

struct Agent_Setup {
    float radius, speed, stopping_distance;
    int leader; ///< -1 for a leader
};

inline dtCrowdAgentParams Params_For(const Agent_Setup& setup) {
    dtCrowdAgentParams params{};
    params.radius = setup.radius;
    params.height = 2.0f;
    params.maxAcceleration = 20.0f;
    params.maxSpeed = setup.speed;
    params.collisionQueryRange = setup.radius * 12.0f; // the demo's ranges
    params.pathOptimizationRange = setup.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    return params;
}

struct Run {
    engine::detail::NavMeshPtr mesh;
    engine::detail::NavMeshQueryPtr query{dtAllocNavMeshQuery()};
    engine::detail::CrowdPtr crowd{dtAllocCrowd()};
    dtQueryFilter filter;
    std::vector<Agent_Setup> agents;
    int leader_index[city_block::LEADERS] = {};
    int next_corner[city_block::LEADERS] = {};
    float extents[3] = {2.0f, 4.0f, 2.0f};

    bool set_up(int followers, uint32_t seed) {
        mesh = engine::detail::bake_navmesh(city_block::Bake_Input()).mesh;
        const int total = followers + city_block::LEADERS;
        if (!mesh || dtStatusFailed(query->init(mesh.get(), 2048)) || !crowd->init(total, 0.5f, mesh.get())) {
            return false;
        }
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int k = 0; k < city_block::LEADERS; ++k) {
            leader_index[k] = add({0.5f, 6.0f, 0.0f, -1}, city_block::Loop_Corner(k, 0));
            go_on(k);
            for (int i = 0; i < followers / city_block::LEADERS; ++i) {
                const float angle = unit(random) * 2.0f * engine::PI;
                const float reach = 1.0f + 11.0f * unit(random);
                const engine::Vec3 at =
                    city_block::Loop_Corner(k, 0) + engine::Vec3{std::cos(angle) * reach, 0, std::sin(angle) * reach};
                add({0.4f, 7.0f, city_block::Stopping_Distance(i), k}, at);
            }
        }
        return true;
    }

    int add(const Agent_Setup& setup, engine::Vec3 at) {
        const float point[3] = {at.x, at.y, at.z};
        float on_mesh[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(point, extents, &filter, &ref, on_mesh);
        const dtCrowdAgentParams params = Params_For(setup);
        const int index = crowd->addAgent(ref != 0 ? on_mesh : point, &params);
        agents.push_back(setup);
        return index;
    }

    void go_on(int k) {
        const engine::Vec3 corner = city_block::Loop_Corner(k, next_corner[k]);
        next_corner[k] = (next_corner[k] + 1) % city_block::LOOP_CORNERS;
        request(leader_index[k], corner.x, corner.y, corner.z);
    }

    void request(int index, float x, float y, float z) {
        const float point[3] = {x, y, z};
        float on_mesh[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(point, extents, &filter, &ref, on_mesh);
        if (ref != 0) {
            crowd->requestMoveTarget(index, ref, on_mesh);
        }
    }

    /// What game code does after the crowd moved: leaders turn at corners, followers chase or stop.
    void steer() {
        for (int k = 0; k < city_block::LEADERS; ++k) {
            const dtCrowdAgent* leader = crowd->getAgent(leader_index[k]);
            if (leader->targetState == DT_CROWDAGENT_TARGET_VALID &&
                dtVdist2D(leader->npos, leader->targetPos) <= 1.0f) {
                go_on(k);
            }
        }
        static const float STILL[3] = {0, 0, 0};
        for (int i = 0; i < static_cast<int>(agents.size()); ++i) {
            if (agents[static_cast<size_t>(i)].leader < 0) {
                continue;
            }
            const dtCrowdAgent* self = crowd->getAgent(i);
            const float* leader = crowd->getAgent(leader_index[agents[static_cast<size_t>(i)].leader])->npos;
            if (dtVdist(self->npos, leader) > agents[static_cast<size_t>(i)].stopping_distance) {
                request(i, leader[0], leader[1], leader[2]);
            } else {
                crowd->requestMoveVelocity(i, STILL);
            }
        }
    }
};

/// The stock crowd's mean update per agent, in microseconds, after WARM_UP frames; 0 if it could not start.
inline double Per_Agent_Update_Us(int followers, int warm_up = 300, int measured = 300) {
    Run run;
    if (!run.set_up(followers, 7)) {
        std::fprintf(stderr, "the stock crowd could not be set up\n");
        return 0.0;
    }
    constexpr float DT = 1.0f / 60.0f;
    double total_us = 0.0;
    for (int frame = 0; frame < warm_up + measured; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        run.crowd->update(DT, nullptr);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        total_us += frame >= warm_up ? us : 0.0;
        run.steer();
    }
    return total_us / measured / static_cast<double>(run.agents.size());
}

} // namespace stock_crowd
