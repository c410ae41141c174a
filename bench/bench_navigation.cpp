// Navigation on a city block: the bake, and one navigation step with 250, 1,000 and 2,000 followers
// chasing 5 patrolling leaders, the way the game's crowds do.
//
// The block is City_Block.h's. Each leader is an agent
// walking a loop of street corners without braking; each follower, every frame after movement, sets
// its destination to its leader's position when farther than its stopping distance and otherwise sets
// its velocity to zero. Stopping distances follow the crowd rule: 1.5 for the first ten of a crowd,
// then a unit more for every further ten. A second run has every follower stop at 1.5 (packed crowds).
// Prints the mean navigation step per run and the ratio of per-agent costs 2000 / 250, and, beside the
// step's cost per agent at 2,000, the stock crowd library's update per agent on the same chase
// (Stock_Crowd.h), measured in the same run.
// Then a bunched crowd: 2,000 and 8,000 followers created on their standing leaders' exact spots, as the
// game creates them. Prints, after 5 s, how many are in the crowd, how many are still piled (within a
// tenth of a radius of another) and the step's cost per agent; last, that cost at 8,000 over 2,000.

#include "City_Block.h"
#include "Stock_Crowd.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

constexpr int LEADERS = city_block::LEADERS;
constexpr int WARM_UP_FRAMES = 300;
constexpr int MEASURED_FRAMES = 600;

NavBakeInput city_block_input() {
    return city_block::Bake_Input();
}

class BenchPatrol : public ComponentBase<BenchPatrol> {
  public:
    ENGINE_COMPONENT(BenchPatrol)
    std::vector<Vec3> points;
    size_t next = 0;
    void start() override { go_on(); }
    void update() override {
        NavAgent* agent = get_component<NavAgent>();
        if (!agent->path_pending() && agent->remaining_distance() <= 1.0f) {
            go_on();
        }
    }
    void go_on() {
        get_component<NavAgent>()->set_destination(points[next]);
        next = (next + 1) % points.size();
    }
};

class BenchFollow : public ComponentBase<BenchFollow> {
  public:
    ENGINE_COMPONENT(BenchFollow)
    Ref<Object> leader;
    void late_update() override {
        NavAgent* agent = get_component<NavAgent>();
        const Vec3 target = leader->position();
        if (distance(object().position(), target) > agent->stopping_distance) {
            agent->set_destination(target);
        } else {
            agent->set_velocity(Vec3::zero());
        }
    }
};

struct RunResult {
    double mean_us = 0;
    double worst_us = 0;
    NavigationStats stats;
};

Object& make_leader(World& world, int index) {
    Object& leader = world.create_object("leader");
    leader.set_position(city_block::Loop_Corner(index, 0));
    NavAgent& agent = leader.add_component<NavAgent>();
    agent.speed = 6.0f;
    agent.acceleration = 20.0f;
    agent.auto_braking = false;
    BenchPatrol& patrol = leader.add_component<BenchPatrol>();
    for (int k = 0; k < city_block::LOOP_CORNERS; ++k) {
        patrol.points.push_back(city_block::Loop_Corner(index, k));
    }
    return leader;
}

void make_followers(World& world, Object& leader, int count, bool packed) {
    Random& random = world.random();
    for (int i = 0; i < count; ++i) {
        Object& follower = world.create_object("follower");
        const float angle = random.range(0.0f, 2.0f * PI);
        const float reach = random.range(1.0f, 12.0f);
        follower.set_position(leader.position() + Vec3{std::cos(angle) * reach, 0, std::sin(angle) * reach});
        NavAgent& agent = follower.add_component<NavAgent>();
        agent.speed = 7.0f;
        agent.acceleration = 20.0f;
        agent.radius = 0.4f;
        agent.stopping_distance = packed ? 1.5f : city_block::Stopping_Distance(i);
        follower.add_component<BenchFollow>().leader = leader;
    }
}

RunResult run(int followers, bool packed) {
    World world(WorldDesc{.seed = 7});
    Navigation& navigation = world.system<Navigation>();
    navigation.bake(city_block_input());
    for (int k = 0; k < LEADERS; ++k) {
        make_followers(world, make_leader(world, k), followers / LEADERS, packed);
    }
    for (int frame = 0; frame < WARM_UP_FRAMES; ++frame) {
        world.step_fixed();
    }
    RunResult result;
    for (int frame = 0; frame < MEASURED_FRAMES; ++frame) {
        world.step_fixed();
        const double us = world.profile().navigation_animation_us;
        result.mean_us += us / MEASURED_FRAMES;
        result.worst_us = std::max(result.worst_us, us);
    }
    result.stats = navigation.stats();
    return result;
}

struct BunchedResult {
    double per_agent_us = 0;
    int in_crowd = 0;
    int piled = 0;
};

/// Followers within a tenth of a radius of another one (a grid of that size finds them).
int count_piled(const std::vector<Object*>& followers, float reach) {
    std::vector<std::pair<int64_t, size_t>> cells;
    for (size_t i = 0; i < followers.size(); ++i) {
        const Vec3 p = followers[i]->position();
        const auto x = static_cast<int64_t>(std::floor(p.x / reach)), z = static_cast<int64_t>(std::floor(p.z / reach));
        cells.push_back({(x << 32) ^ (z & 0xffffffff), i});
    }
    std::sort(cells.begin(), cells.end());
    int piled = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool same_as_next = i + 1 < cells.size() && cells[i + 1].first == cells[i].first;
        const bool same_as_previous = i > 0 && cells[i - 1].first == cells[i].first;
        piled += same_as_next || same_as_previous ? 1 : 0;
    }
    return piled;
}

BunchedResult run_bunched(int followers) {
    World world(WorldDesc{.seed = 7});
    Navigation& navigation = world.system<Navigation>();
    navigation.bake(city_block_input());
    std::vector<Object*> members;
    for (int k = 0; k < LEADERS; ++k) {
        Object& leader = world.create_object("leader");
        leader.set_position(city_block::Corner(1 + k % 4, 1 + k / 4));
        leader.add_component<NavAgent>();
        for (int i = 0; i < followers / LEADERS; ++i) {
            Object& follower = world.create_object("follower");
            follower.set_position(leader.position());
            NavAgent& agent = follower.add_component<NavAgent>();
            agent.speed = 7.0f;
            agent.acceleration = 20.0f;
            agent.radius = 0.4f;
            agent.stopping_distance = city_block::Stopping_Distance(i);
            follower.add_component<BenchFollow>().leader = leader;
            members.push_back(&follower);
        }
    }
    for (int frame = 0; frame < WARM_UP_FRAMES; ++frame) {
        world.step_fixed();
    }
    double total_us = 0;
    for (int frame = 0; frame < MEASURED_FRAMES / 2; ++frame) {
        world.step_fixed();
        total_us += world.profile().navigation_animation_us;
    }
    BunchedResult result;
    result.per_agent_us = total_us / (MEASURED_FRAMES / 2) / (followers + LEADERS);
    result.in_crowd = navigation.stats().agents_in_crowd;
    result.piled = count_piled(members, 0.04f);
    return result;
}

double bunched_ratio() {
    const int counts[] = {2000, 8000};
    double per_agent[2] = {};
    for (int i = 0; i < 2; ++i) {
        const BunchedResult result = run_bunched(counts[i]);
        per_agent[i] = result.per_agent_us;
        std::printf("bunched %4d followers: %d agents in the crowd, %d still piled, %.3f us/agent\n", counts[i],
                    result.in_crowd, result.piled, result.per_agent_us);
    }
    return per_agent[1] / per_agent[0];
}

double bake_ms() {
    World world;
    Navigation& navigation = world.system<Navigation>();
    double best = 1e30;
    int polygons = 0;
    for (int i = 0; i < 5; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        polygons = navigation.bake(city_block_input()).polygon_count;
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::printf("bake of the %g x %g city block (20 x 16 tiles, 20 buildings): %.2f ms, %d polygons\n",
                city_block::TILE * city_block::TILES_X, city_block::TILE * city_block::TILES_Z, best, polygons);
    return best;
}

/// The per-agent cost at 2000 over that at 250; the one at 2000 (us) goes to AT_2000.
double per_agent_ratio(bool packed, double& at_2000) {
    const int counts[] = {250, 1000, 2000};
    double per_agent[3] = {};
    for (int i = 0; i < 3; ++i) {
        const RunResult result = run(counts[i], packed);
        const int agents = counts[i] + LEADERS;
        per_agent[i] = result.mean_us / agents;
        std::printf("%s %4d followers: navigation step mean %.3f ms, worst %.3f ms, %.3f us/agent; "
                    "paths planned %llu, shared %llu, targets slid %llu, queued now %d\n",
                    packed ? "packed" : "crowd ", counts[i], result.mean_us / 1000.0, result.worst_us / 1000.0,
                    per_agent[i], static_cast<unsigned long long>(result.stats.paths_planned),
                    static_cast<unsigned long long>(result.stats.paths_shared),
                    static_cast<unsigned long long>(result.stats.targets_moved), result.stats.queued_requests);
    }
    at_2000 = per_agent[2];
    return per_agent[2] / per_agent[0];
}

} // namespace

int main(int argc, char** argv) {
    log_set_stderr_level(LogLevel::WARNING);
    if (argc == 3) { // one run, for profiling: bench_navigation FOLLOWERS PACKED(0/1)
        const RunResult result = run(std::atoi(argv[1]), std::atoi(argv[2]) != 0);
        std::printf("navigation step mean %.3f ms, worst %.3f ms, resting at the end %d\n", result.mean_us / 1000.0,
                    result.worst_us / 1000.0, result.stats.agents_resting);
        return 0;
    }
    bake_ms();
    double packed_at_2000 = 0;
    double crowd_at_2000 = 0;
    const double packed_ratio = per_agent_ratio(true, packed_at_2000);
    std::printf("packed per-agent cost 2000/250: %.2f\n", packed_ratio);
    const double ratio = per_agent_ratio(false, crowd_at_2000);
    std::printf("navigation per-agent cost 2000/250: %.2f\n", ratio);
    const double stock_us = stock_crowd::Per_Agent_Update_Us(2000);
    std::printf("stock crowd library update per agent at 2000 agents: %.3f us\n", stock_us);
    if (stock_us > 0.0) {
        std::printf("navigation step per agent / stock per-agent update at 2000: %.3f\n", crowd_at_2000 / stock_us);
    }
    const double bunched = bunched_ratio();
    std::printf("bunched per-agent cost 8000/2000: %.2f\n", bunched);
    return 0;
}
