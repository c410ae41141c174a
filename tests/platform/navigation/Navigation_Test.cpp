// Navigation agents on a baked navmesh: arrival, stopping, clearing, teleports, planning, determinism.

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Bounds in the tests below are worked out for this frame length, so changing it means checking
// them again.
constexpr float STEP = 1.0f / 60.0f;

/// A square of ground 40 x 40 centred on the origin, its top at y = 0.
NavBakeInput open_ground() {
    // A box is given by its centre, its half extents and its yaw in degrees. Centre y -0.5 plus
    // half height 0.5 puts the top at 0, and half widths of 20 make the ground reach from -20 to
    // 20.
    NavBakeInput input;
    input.ground.push_back({{0, -0.5f, 0}, {20, 0.5f, 20}, 0});
    return input;
}

/// The same ground with a building 8 x 8 in the middle.
NavBakeInput ground_with_building() {
    NavBakeInput input = open_ground();
    // Half extents of 4 around the origin; the box stands on the ground from y = 0 to y = 10.
    input.obstacles.push_back({{0, 5, 0}, {4, 5, 4}, 0});
    return input;
}

// Leaves height out, so a goal and an agent on the ground are compared in plan only.
float flat_distance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavigationTest : public ::testing::Test {
  protected:
    World world;
    // Needs world to exist first, so the order of these two members matters.
    Navigation& navigation = world.system<Navigation>();

    NavAgent& make_agent(Vec3 at, const char* name = "agent") {
        Object& object = world.create_object(name);
        // Placed before the component is added, so the agent joins the crowd at its own spot and
        // need not be moved there as a teleport.
        object.set_position(at);
        NavAgent& agent = object.add_component<NavAgent>();
        // The times and bounds below rest on these two: from standing, 5 / 20 = 0.25 s to full
        // speed, and 5 * 5 / (2 * 20) = 0.625 units to brake from it.
        agent.speed = 5.0f;
        agent.acceleration = 20.0f;
        return agent;
    }
    void run(float seconds) {
        // The cast drops the fraction, so a run can come out one frame short of its seconds; the
        // bounds leave room for that.
        for (int frame = 0; frame < static_cast<int>(seconds / STEP); ++frame) {
            world.step(STEP);
        }
    }
};

} // namespace

TEST_F(NavigationTest, BakeFailsWithoutGroundAndKeepsTheOldNavmesh) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    const int polygons = navigation.polygon_count();
    LogCapture capture;
    // An input without ground fails with a reason and one log entry, and the navmesh baked before
    // stays in use.
    const NavBakeResult result = navigation.bake(NavBakeInput{});
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(capture.count(LogItem::NAV_BAKE_FAILED), 1);
    EXPECT_TRUE(navigation.has_navmesh());
    EXPECT_EQ(navigation.polygon_count(), polygons);
}

TEST_F(NavigationTest, BuildingIsCarvedOutWithAgentClearance) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok());
    // The point lies under the building's footprint, so the answer has to be moved out of it. The
    // larger of |x| and |z| tells how far out it is: half width 4 plus clearance 0.5 makes 4.5,
    // and the check allows 0.1 less for the precision of the bake.
    const std::optional<Vec3> inside = navigation.find_nearest_point({0.5f, 0, 1.0f});
    ASSERT_TRUE(inside.has_value());
    // The nearest walkable point lies outside the building grown by the agent radius (0.5).
    EXPECT_GE(std::max(std::abs(inside->x), std::abs(inside->z)), 4.4f);
}

TEST_F(NavigationTest, TurnedObstacleIsCarvedAlongItsYaw) {
    NavBakeInput input = open_ground();
    input.obstacles.push_back({{0, 5, 0}, {4, 5, 4}, 45.0f}); // its corner now reaches x = 5.66
    ASSERT_TRUE(navigation.bake(input).ok());
    // Tells a turned carving from an unturned one. Unturned, the grown side would be at x = 4.5
    // and the point practically on it. Turned by 45 degrees, the side lies 4.5 from the centre
    // along its normal, the point only 4.5 * cos 45 = 3.18, so the nearest walkable point is about
    // 1.3 away.
    const std::optional<Vec3> nearest = navigation.find_nearest_point({4.5f, 0, 0});
    ASSERT_TRUE(nearest.has_value());
    EXPECT_GT(flat_distance(*nearest, {4.5f, 0, 0}), 1.0f) << "(4.5, 0) lies inside the turned building";
}

// One way to arrive: where the agent should stop, whether it brakes ahead of that point, and how
// much closer to the goal it may end up.
struct StopCase {
    float stopping_distance;
    bool auto_braking;
    float tolerance; // how far past the stopping distance it may come to rest
};

// Joins the navigation fixture with a parameter, so each case runs in a new world.
class StoppingTest : public NavigationTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppingTest, AgentReachesDestinationAndStopsAtStoppingDistance) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavAgent& agent = make_agent({-10, 0, 0});
    agent.stopping_distance = GetParam().stopping_distance;
    agent.auto_braking = GetParam().auto_braking;
    const Vec3 goal{10, 0, 0};
    ASSERT_TRUE(agent.set_destination(goal));
    // The 20 units take 4 s at full speed; the rest is for speeding up, braking and settling.
    run(6.0f);
    const Vec3 rest = agent.object().position();
    const float gap = flat_distance(rest, goal);
    // The gap is bounded on both sides: not much farther out than the stopping distance, and not
    // nearer the goal than the case's tolerance lets it be.
    EXPECT_LE(gap, GetParam().stopping_distance + 0.06f);
    EXPECT_GE(gap, GetParam().stopping_distance - GetParam().tolerance);
    EXPECT_LT(agent.velocity().length(), 0.05f);
    // Arriving does not clear the path; only the pending flag is off.
    EXPECT_TRUE(agent.has_path());
    EXPECT_FALSE(agent.path_pending());
    EXPECT_LE(agent.remaining_distance(), GetParam().stopping_distance + 0.06f);
    run(1.0f);
    EXPECT_LT(flat_distance(agent.object().position(), rest), 0.01f) << "an arrived agent stays put";
}

// The last case has the widest tolerance because without auto braking the agent slows down only
// once it is within the stopping distance. From speed 5 at 20 units per second squared it then
// runs on for about 0.625 units, which 0.8 covers.
INSTANTIATE_TEST_SUITE_P(Cases, StoppingTest,
                         ::testing::Values(StopCase{0.0f, true, 0.06f}, StopCase{2.0f, true, 0.15f},
                                           StopCase{5.0f, true, 0.15f}, StopCase{2.0f, false, 0.8f}));

TEST_F(NavigationTest, AutoBrakingSlowsTheApproachAndItsAbsenceDoesNot) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    // The two walk in lanes 10 units apart, so neither disturbs the other's speed.
    NavAgent& braking = make_agent({-10, 0, -5}, "braking");
    NavAgent& rushing = make_agent({-10, 0, 5}, "rushing");
    rushing.auto_braking = false;
    braking.acceleration = rushing.acceleration = 4.0f; // braking from 5 takes about 3 units
    braking.set_destination({10, 0, -5});
    rushing.set_destination({10, 0, 5});
    // Speeds 1.5 units before the destination (beyond the crowd's own slow-down of two radii).
    float braking_speed = -1.0f;
    float rushing_speed = -1.0f;
    // A negative speed means not measured yet. The loop ends once both are taken, or after 8 s if
    // an agent does not get that near.
    for (int frame = 0; frame < 8 * 60 && (braking_speed < 0.0f || rushing_speed < 0.0f); ++frame) {
        world.step(STEP);
        // The pairs hold pointers, so that the write below reaches the two variables outside the
        // loop.
        for (auto [agent, speed] : {std::pair{&braking, &braking_speed}, std::pair{&rushing, &rushing_speed}}) {
            if (*speed < 0.0f && agent->has_path() && agent->remaining_distance() < 1.5f) {
                *speed = agent->velocity().length();
            }
        }
    }
    // Braking at 4 to stand still 1.5 units further on allows a speed of sqrt(2 * 4 * 1.5), about
    // 3.5, which is below the bound of 0.8 * 5 = 4.
    EXPECT_LT(braking_speed, 0.8f * braking.speed);
    EXPECT_GT(rushing_speed, 0.95f * rushing.speed);
}

TEST_F(NavigationTest, SettingVelocityToZeroStopsTheAgentInThatFrame) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavAgent& agent = make_agent({-10, 0, 0});
    agent.set_destination({10, 0, 0});
    run(1.0f);
    // Makes sure that the agent is well under way, or stopping it would prove nothing.
    ASSERT_GT(agent.velocity().length(), 4.0f);
    agent.set_velocity(Vec3::zero());
    // The new velocity can be read at once, without a step in between.
    EXPECT_EQ(agent.velocity(), Vec3::zero());
    const Vec3 before = agent.object().position();
    world.step(STEP);
    // From rest it can only have gained one steering turn's acceleration: a held agent's turn spans
    // held_steering_groups frames.
    const float groups = static_cast<float>(navigation.desc().held_steering_groups);
    // The speed gained in one turn is groups * acceleration * STEP, and one frame at that speed
    // covers it times STEP again. With 4 groups that would be 4 * 20 / 3600, about 0.02 units.
    EXPECT_LE(flat_distance(agent.object().position(), before), groups * agent.acceleration * STEP * STEP + 1e-4f);
    EXPECT_TRUE(agent.has_path()) << "the path stays; the agent walks on";
}

TEST_F(NavigationTest, ResetPathForgetsTheDestinationAndTheAgentComesToRest) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavAgent& agent = make_agent({-10, 0, 0});
    agent.set_destination({10, 0, 0});
    run(1.0f);
    // Takes effect at once for the path and the remaining distance, while the agent still needs a
    // moment to slow down, hence the run before its velocity is checked.
    agent.reset_path();
    EXPECT_FALSE(agent.has_path());
    EXPECT_FALSE(agent.path_pending());
    EXPECT_EQ(agent.remaining_distance(), 0.0f);
    run(1.0f);
    const Vec3 rest = agent.object().position();
    EXPECT_LT(agent.velocity().length(), 0.01f);
    // Roughly 4.4 units are walked in the first second and 0.6 more while braking, which leaves it
    // near x = -5.
    EXPECT_LT(rest.x, 0.0f) << "it stopped long before the old destination";
    run(1.0f);
    EXPECT_LT(flat_distance(agent.object().position(), rest), 0.01f);
}

// A destination that is not on the navmesh and the point the agent should walk to instead.
struct OffMeshCase {
    const char* what;
    Vec3 asked;
    Vec3 expected; // the nearest navmesh point (within 0.3)
};

class OffMeshTest : public NavigationTest, public ::testing::WithParamInterface<OffMeshCase> {};

TEST_P(OffMeshTest, DestinationOffTheNavmeshGoesToItsNearestPoint) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok());
    NavAgent& agent = make_agent({-12, 0, -12});
    agent.set_destination(GetParam().asked);
    // destination() gives back the point on the navmesh, not the one asked for, and it can be read
    // before any step.
    EXPECT_LT(flat_distance(agent.destination(), GetParam().expected), 0.3f) << GetParam().what;
    run(8.0f);
    EXPECT_LT(flat_distance(agent.object().position(), GetParam().expected), 0.35f) << GetParam().what;
}

// The expected points follow from the clearance of 0.5: the ground ends at 20, so the navmesh ends
// at 19.5, and the building's side at x = -4 moves out to -4.5. A point high above the ground
// comes straight down.
INSTANTIATE_TEST_SUITE_P(Cases, OffMeshTest,
                         ::testing::Values(OffMeshCase{"beyond the edge", {60, 0, -12}, {19.5f, 0, -12}},
                                           OffMeshCase{"high above", {-5, 30, -12}, {-5, 0, -12}},
                                           OffMeshCase{"inside the building", {-3, 0, 0.5f}, {-4.5f, 0, 0.5f}}));

TEST_F(NavigationTest, WithoutNavmeshAgentsStandStillWithOneWarningUntilABake) {
    LogCapture capture;
    NavAgent& first = make_agent({-10, 0, 0}, "first");
    NavAgent& second = make_agent({-10, 0, 3}, "second");
    // Accepted although there is no navmesh yet; the agent keeps the destination until a bake lets
    // it plan.
    EXPECT_TRUE(first.set_destination({10, 0, 0}));
    second.set_destination({10, 0, 3});
    run(0.5f);
    EXPECT_EQ(first.object().position(), (Vec3{-10, 0, 0}));
    EXPECT_EQ(first.velocity(), Vec3::zero());
    EXPECT_FALSE(first.is_on_navmesh());
    // Two agents asked and both stood for half a second, yet there is a single warning for the
    // whole world.
    EXPECT_EQ(capture.count(LogLevel::WARNING), 1);
    EXPECT_EQ(capture.count(LogItem::NAV_NO_MESH), 1);
    // The bake takes in the agents that exist already; neither is told its destination again.
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    run(6.0f);
    EXPECT_LT(flat_distance(first.object().position(), {10, 0, 0}), 0.1f) << "the destination was kept";
}

TEST_F(NavigationTest, AgentWalksAroundTheBuilding) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok());
    NavAgent& agent = make_agent({-10, 0, 0.5f});
    agent.set_destination({10, 0, 0.5f});
    float walked = 0.0f;
    Vec3 last = agent.object().position();
    for (int frame = 0; frame < 8 * 60; ++frame) {
        world.step(STEP);
        const Vec3 now = agent.object().position();
        walked += flat_distance(now, last);
        last = now;
        // Distance in plan from the building's box: how far x and z each lie beyond 4, taken
        // together. (7, 8) is 3 and 4 beyond, so 5 away; a point inside gives 0.
        const float outside =
            std::hypot(std::max(std::abs(now.x) - 4.0f, 0.0f), std::max(std::abs(now.z) - 4.0f, 0.0f));
        EXPECT_GE(outside, 0.35f) << "within its radius of the building at frame " << frame;
    }
    EXPECT_LT(flat_distance(last, {10, 0, 0.5f}), 0.1f);
    // Around the corners grown by 0.5 the way is about 6.8 + 9 + 6.8 = 22.6 units.
    EXPECT_GT(walked, 22.0f) << "a detour, not the straight 20 units";
}

TEST_F(NavigationTest, TeleportedAgentIsWarpedToTheNavmeshAndWalksOn) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok());
    NavAgent& agent = make_agent({-10, 0, -10});
    agent.set_destination({10, 0, -10});
    run(0.5f);
    agent.object().set_position({1, 0, 1}); // inside the building: game code put it there
    // The next step notices that the object is no longer where the agent was and puts the agent on
    // the nearest walkable point.
    world.step(STEP);
    const Vec3 placed = agent.object().position();
    EXPECT_GE(std::max(std::abs(placed.x), std::abs(placed.z)), 4.4f);
    // From (1, 1) the nearest grown side, at 4.5, is 3.5 units away, so 4 allows the nearest side
    // but not some distant spot.
    EXPECT_LT(flat_distance(placed, {1, 0, 1}), 4.0f);
    EXPECT_EQ(navigation.stats().warps, 1u);
    // The destination outlives the warp, since the agent reaches it without being told again.
    run(8.0f);
    EXPECT_LT(flat_distance(agent.object().position(), {10, 0, -10}), 0.1f);
}

TEST_F(NavigationTest, NonFiniteDestinationIsRefusedWithOneWarning) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavAgent& agent = make_agent({-10, 0, 0});
    LogCapture capture;
    EXPECT_FALSE(agent.set_destination({NAN, 0, 0}));
    // The second refusal is silent: the agent has already had its warning.
    EXPECT_FALSE(agent.set_destination({INFINITY, 0, 0}));
    EXPECT_EQ(capture.count(LogItem::NAV_AGENT_BAD_DESTINATION), 1);
    EXPECT_FALSE(agent.path_pending());
    run(0.5f);
    EXPECT_LT(flat_distance(agent.object().position(), {-10, 0, 0}), 0.01f);
}

TEST_F(NavigationTest, AgentsLeaveTheCrowdOnDisableAndRemovalAndRejoinOnEnable) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavAgent& agent = make_agent({-10, 0, 0});
    NavAgent& other = make_agent({-10, 0, 2});
    EXPECT_EQ(navigation.stats().agents_in_crowd, 2);
    // The crowd's count changes as soon as the object is switched off, without a step; the same
    // holds for enabling and removing.
    agent.object().set_active(false);
    EXPECT_EQ(navigation.stats().agents_in_crowd, 1);
    {
        LogCapture capture;
        // Outside the crowd a destination is refused, not stored. The reset_path after it meets
        // the same condition but adds no second warning.
        EXPECT_FALSE(agent.set_destination({5, 0, 0}));
        agent.reset_path();
        EXPECT_EQ(capture.count(LogItem::NAV_AGENT_DISABLED), 1) << "one warning per agent";
    }
    agent.object().set_active(true);
    EXPECT_EQ(navigation.stats().agents_in_crowd, 2);
    // Told again here because the call made while it was disabled was refused.
    EXPECT_TRUE(agent.set_destination({5, 0, 0}));
    world.remove(other.object());
    EXPECT_EQ(navigation.stats().agents_in_crowd, 1);
    run(4.0f);
    EXPECT_LT(flat_distance(agent.object().position(), {5, 0, 0}), 0.1f);
}

TEST_F(NavigationTest, ArrivedAgentRestsAndWakesWhenItsDestinationMovesAway) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavAgent& agent = make_agent({-10, 0, 0});
    agent.stopping_distance = 1.0f;
    agent.set_destination({0, 0, 0});
    run(4.0f);
    // An agent that has arrived and stands still counts as resting; a destination out of its reach
    // has to wake it again.
    EXPECT_EQ(navigation.stats().agents_resting, 1);
    agent.set_destination({10, 0, 0});
    run(4.0f);
    // Stopping distance 1 plus the same 0.06 of slack that the stopping tests allow.
    EXPECT_LT(flat_distance(agent.object().position(), {10, 0, 0}), 1.06f);
}

TEST_F(NavigationTest, WalkerGetsPastAnAgentRestingInItsWay) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    // Set 0.2 to the side of the walker's line, so the encounter is not perfectly head on and one
    // way round is shorter.
    NavAgent& sitter = make_agent({0, 0, 0.2f}, "sitter");
    // Its own position as the destination lets it arrive at once and come to rest.
    sitter.set_destination({0, 0, 0.2f});
    run(1.0f);
    ASSERT_EQ(navigation.stats().agents_resting, 1);
    NavAgent& walker = make_agent({-6, 0, 0}, "walker");
    walker.set_destination({6, 0, 0});
    // The straight 12 units take about 2.5 s at speed 5, so some 1.5 s are left for getting around
    // the sitter.
    run(4.0f);
    EXPECT_LT(flat_distance(walker.object().position(), {6, 0, 0}), 0.1f);
    // Measured at the end of the walk, so it also shows that the sitter was not pushed along to
    // the goal.
    EXPECT_GE(flat_distance(walker.object().position(), sitter.object().position()), 0.8f);
}

TEST_F(NavigationTest, DestinationMovingEveryFrameSlidesThePathInsteadOfReplanning) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok());
    Object& leader = world.create_object("leader");
    leader.set_position({-12, 0, -12});
    std::vector<NavAgent*> followers;
    for (int i = 0; i < 20; ++i) {
        // Four rows of five agents, one unit apart, in the corner of the ground.
        NavAgent& follower = make_agent({-16.0f + static_cast<float>(i % 5), 0, -16.0f + static_cast<float>(i / 5)});
        follower.stopping_distance = 1.5f;
        followers.push_back(&follower);
    }
    // The leader walks around the building; the followers are told its position every frame.
    for (int frame = 0; frame < 10 * 60; ++frame) {
        // 0.3 radians a second on a circle of radius 12 is 3.6 units a second, slower than the
        // followers' 5, so they can keep up. Ten seconds cover 3 radians, nearly half the circle.
        const float angle = static_cast<float>(frame) * STEP * 0.3f;
        leader.set_position({-12.0f * std::cos(angle), 0, -12.0f * std::sin(angle)});
        for (NavAgent* follower : followers) {
            follower->set_destination(leader.position());
        }
        world.step(STEP);
    }
    const NavigationStats stats = navigation.stats();
    // Of the 20 * 600 = 12000 destinations set, more than 10000 have to be handled by moving the
    // end of the path, with fewer than 200 paths planned or shared, which is under 10 per
    // follower.
    EXPECT_GT(stats.targets_moved, 20u * 500u);
    EXPECT_LT(stats.paths_planned + stats.paths_shared, 20u * 10u) << "no full replan per frame";
    for (NavAgent* follower : followers) {
        EXPECT_LT(flat_distance(follower->object().position(), leader.position()), 8.0f);
    }
}

TEST_F(NavigationTest, PathsWaitForThePlannerBudget) {
    NavigationDesc desc;
    // The smallest budget, so that a single search is spread over several frames.
    desc.path_iterations_per_frame = 1;
    // Rules out a path taken over from another search, which would end the wait early.
    desc.shared_paths = 0;
    navigation.configure(desc);
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok());
    NavAgent& agent = make_agent({-10, 0, 0.5f});
    agent.set_destination({10, 0, 0.5f});
    EXPECT_TRUE(agent.path_pending());
    EXPECT_FALSE(agent.has_path());
    int frames = 0;
    // The cap turns a search that does not finish into a failed check instead of an endless loop.
    while (agent.path_pending() && frames < 600) {
        world.step(STEP);
        ++frames;
    }
    EXPECT_GT(frames, 1) << "a search of several polygons cannot finish on one expansion a frame";
    EXPECT_TRUE(agent.has_path());
    run(8.0f);
    EXPECT_LT(flat_distance(agent.object().position(), {10, 0, 0.5f}), 0.1f);
}

TEST_F(NavigationTest, AgentTurnsTowardsItsVelocityAtItsAngularSpeed) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavAgent& agent = make_agent({0, 0, -5});
    agent.angular_speed = 90.0f;
    agent.object().set_rotation(Quat::angle_axis(180.0f, Vec3::up())); // facing -z
    // Straight behind the agent, so it has the full half turn of 180 degrees to make.
    agent.set_destination({0, 0, 10});                                 // walking +z
    run(0.5f);
    const float turned = angle_between(agent.object().rotation(), Quat::angle_axis(180.0f, Vec3::up()));
    // 90 degrees a second for 0.5 s is 45; the tolerance of 3 degrees is worth two frames of
    // turning.
    EXPECT_NEAR(turned, 45.0f, 3.0f);
    // The remaining 135 degrees need 1.5 s, and the 15 units to the goal last at least 3 s, so the
    // agent is still walking when its heading is checked.
    run(2.0f);
    EXPECT_GT(agent.object().forward().z, 0.99f);
}

TEST_F(NavigationTest, SameInputsGiveTheSameWalk) {
    // Runs in a world handed in from outside and returns the final positions, so the two runs
    // share no state and can be compared as a whole.
    auto walk = [](World& world) {
        Navigation& navigation = world.system<Navigation>();
        EXPECT_TRUE(navigation.bake(ground_with_building()).ok());
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 40; ++i) {
            Object& object = world.create_object("a");
            object.set_position({-15.0f + static_cast<float>(i % 8), 0, -15.0f + static_cast<float>(i / 8)});
            agents.push_back(&object.add_component<NavAgent>());
        }
        std::vector<Vec3> positions;
        for (int frame = 0; frame < 240; ++frame) {
            for (size_t i = 0; i < agents.size(); ++i) {
                // Forty agents share three goals and are told them in each frame, so path sharing
                // and crowding take part in the comparison.
                agents[i]->set_destination({10.0f - static_cast<float>(i % 3), 0, 12.0f});
            }
            world.step(STEP);
        }
        for (NavAgent* agent : agents) {
            positions.push_back(agent->object().position());
        }
        return positions;
    };
    World first;
    World second;
    // Compared with ==, not within a tolerance: a difference in the last bit of one coordinate
    // fails.
    EXPECT_EQ(walk(first), walk(second));
}

// ---- crowds on one spot and crowds larger than the room made for them

namespace {

// What the piled-up agents have been told: nothing, to stand exactly on the shared spot, to stop
// within 5 units of it, or that and also to stop in each frame.
enum class Errand { NONE, ARRIVED_THERE, STOPPED_SHORT, TOLD_TO_STOP };

// One errand with what the pile should look like after 4 s.
struct PileCase {
    const char* name;
    Errand errand;
    float closest;      // the least gap between two, as a share of their radii summed
    bool comes_to_rest; // false: each keeps walking back to the shared spot, and the others hold it off
};

/// Stops its agent every frame, as a follower within its stopping distance does.
class StopEveryFrame : public ComponentBase<StopEveryFrame> {
  public:
    ENGINE_COMPONENT(StopEveryFrame)
    void late_update() override { get_component<NavAgent>()->set_velocity(Vec3::zero()); }
};

// Each errand starts from an empty world with its own navmesh.
class PileTest : public NavigationTest, public ::testing::WithParamInterface<PileCase> {};

} // namespace

TEST_P(PileTest, AgentsCreatedOnOneSpotSpreadIntoACrowd) {
    constexpr int COUNT = 40;
    constexpr float RADIUS = 0.5f;
    const Vec3 spot{3, 0, 2};
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    std::vector<NavAgent*> agents;
    for (int i = 0; i < COUNT; ++i) {
        // The agents stand on the very same point, so the offset between two of them is zero and
        // gives no direction to push them apart in.
        NavAgent& agent = make_agent(spot);
        agent.radius = RADIUS;
        if (GetParam().errand != Errand::NONE) {
            // A stopping distance of 5 is wider than the spread crowd, so agents pushed outwards
            // need not walk back. With 0 they keep returning to the spot.
            agent.stopping_distance = GetParam().errand == Errand::ARRIVED_THERE ? 0.0f : 5.0f;
            agent.set_destination(spot);
        }
        if (GetParam().errand == Errand::TOLD_TO_STOP) {
            agent.object().add_component<StopEveryFrame>();
        }
        agents.push_back(&agent);
    }
    run(4.0f);
    // Starts above any gap on this ground, so the first pair compared replaces it.
    float nearest_pair = 1e9f;
    float farthest = 0.0f;
    for (size_t i = 0; i < agents.size(); ++i) {
        const Vec3 at = agents[i]->object().position();
        farthest = std::max(farthest, flat_distance(at, spot));
        for (size_t j = i + 1; j < agents.size(); ++j) {
            nearest_pair = std::min(nearest_pair, flat_distance(at, agents[j]->object().position()));
        }
    }
    // Apart by about their radii summed, and still a crowd: 40 discs of 1 packed fill a circle of about 3.3.
    EXPECT_GE(nearest_pair, GetParam().closest * 2 * RADIUS);
    // Nearly twice the packed radius: loose packing is fine, agents flung across the ground are
    // not.
    EXPECT_LE(farthest, 6.0f);
    if (GetParam().comes_to_rest) {
        EXPECT_EQ(navigation.stats().agents_resting, COUNT) << "once apart they cost nothing";
    }
}

// With a radius of 0.5 the share is the gap itself: 0.8 asks for 0.8 units between any two, while
// agents pressing for the same point may be squeezed to 0.4. The function at the end names each
// test after its case, which is why the names are plain words without spaces.
INSTANTIATE_TEST_SUITE_P(Errands, PileTest,
                         ::testing::Values(PileCase{"NoDestination", Errand::NONE, 0.8f, true},
                                           PileCase{"PressingForTheSpot", Errand::ARRIVED_THERE, 0.4f, false},
                                           PileCase{"StoppedShortOfIt", Errand::STOPPED_SHORT, 0.8f, true},
                                           PileCase{"ToldToStopEveryFrame", Errand::TOLD_TO_STOP, 0.8f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A held agent steers in longer turns with as much more acceleration: it creeps towards a destination it
// is stopped short of every frame as far as it would steering in the usual turns, and once let go it walks
// on within the usual turn.
TEST_F(NavigationTest, AHeldAgentCreepsAsFarAsInTheUsualTurnsAndWalksOnWhenLetGo) {
    // How far the agent got while being stopped in each frame, and how far in the few frames after
    // that ended.
    struct Creep {
        float distance;
        float after_release;
    };
    // Runs the same walk in a new world with only the length of a held agent's turn changed, so
    // differences come from that setting.
    auto creep = [](int held_groups) {
        World world;
        Navigation& navigation = world.system<Navigation>();
        NavigationDesc desc = navigation.desc();
        desc.held_steering_groups = held_groups;
        navigation.configure(desc);
        EXPECT_TRUE(navigation.bake(open_ground()).ok());
        Object& object = world.create_object("held");
        object.set_position({-10, 0, 0});
        NavAgent& agent = object.add_component<NavAgent>();
        agent.speed = 5.0f;
        agent.acceleration = 20.0f;
        agent.set_destination({10, 0, 0});
        // Goes on the object that already has the NavAgent, because its late_update looks that
        // component up there.
        StopEveryFrame& stop = object.add_component<StopEveryFrame>();
        for (int frame = 0; frame < 120; ++frame) {
            world.step(STEP);
        }
        const Vec3 held_at = object.position();
        // A disabled component gets no late_update, so the agent is no longer told to stop.
        stop.set_enabled(false);
        for (int frame = 0; frame < desc.steering_groups + 2; ++frame) { // the last stop holds one more frame
            world.step(STEP);
        }
        return Creep{flat_distance(held_at, {-10, 0, 0}), flat_distance(object.position(), held_at)};
    };
    // Giving held agents the ordinary number of groups makes their turns the usual ones, and this
    // run the yardstick for the others.
    const Creep usual = creep(NavigationDesc{}.steering_groups);
    // The comparison below is relative to this distance, so it has to be clearly above zero to
    // mean anything.
    ASSERT_GT(usual.distance, 0.3f) << "a held agent with a path still creeps";
    for (const int held_groups : {4, 8}) {
        const Creep held = creep(held_groups);
        // Longer turns may change the creep by up to a quarter of the usual distance either way.
        EXPECT_NEAR(held.distance, usual.distance, 0.25f * usual.distance) << held_groups;
        EXPECT_GT(held.after_release, 0.0f) << held_groups;
    }
}

TEST_F(NavigationTest, AnAgentOnTheSpotOfARestingOneWakesItAndBothMoveApart) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavAgent& sitter = make_agent({2, 0, 2}, "sitter");
    // Without a destination it comes to rest where it stands.
    run(1.0f);
    ASSERT_EQ(navigation.stats().agents_resting, 1);
    // Created exactly on top of the sitter, which has to leave its rest before it can give way.
    NavAgent& newcomer = make_agent({2, 0, 2}, "newcomer");
    run(2.0f);
    EXPECT_GE(flat_distance(sitter.object().position(), newcomer.object().position()), 0.9f);
    EXPECT_GT(flat_distance(sitter.object().position(), {2, 0, 2}), 0.2f) << "the sitter gave way too";
    // Once they are apart, the sitter and the newcomer both settle again.
    EXPECT_EQ(navigation.stats().agents_resting, 2);
}

TEST_F(NavigationTest, MoreAgentsThanTheRoomMadeAtTheBakeAllWalk) {
    navigation.configure(NavigationDesc{.initial_capacity = 4});
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    EXPECT_EQ(navigation.stats().crowd_capacity, 4);
    std::vector<NavAgent*> agents;
    const auto add_walkers = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // Counts on from the agents already there, so the second call continues the row: the
            // first three stand at z = -15 to -13, the other 27 at -12 to 14.
            const float z = -15.0f + static_cast<float>(agents.size());
            NavAgent& agent = make_agent({-15, 0, z});
            agent.radius = 0.3f; // a metre apart, so neighbours do not jostle
            agent.set_destination({15, 0, z});
            agents.push_back(&agent);
        }
    };
    add_walkers(3);
    run(1.0f);
    // Progress from x = -15 is kept to show below that growing the crowd does not throw the first
    // walkers back or halt them.
    const float early_progress = agents.front()->object().position().x + 15.0f;
    ASSERT_GT(early_progress, 1.0f);
    add_walkers(27); // the crowd grows from 4 to 32 while the first three walk
    run(0.1f);
    EXPECT_GT(agents.front()->object().position().x + 15.0f, early_progress) << "walkers carried over walk on";
    // Carrying agents over into the larger crowd must not count as teleporting them.
    EXPECT_EQ(navigation.stats().warps, 0u);
    run(10.0f);
    const NavigationStats stats = navigation.stats();
    EXPECT_EQ(stats.agents_in_crowd, 30);
    // 32 is 4 doubled three times, the first such size that holds 30 agents.
    EXPECT_EQ(stats.crowd_capacity, 32);
    for (NavAgent* agent : agents) {
        EXPECT_LT(flat_distance(agent->object().position(), agent->destination()), 0.1f);
    }
}

TEST_F(NavigationTest, TheRoomMadeAtABakeFitsTheAgentsAlreadyThere) {
    navigation.configure(NavigationDesc{.initial_capacity = 4});
    // These exist before there is a navmesh, and there are more of them than the initial capacity,
    // so the bake itself has to make the room.
    for (int i = 0; i < 20; ++i) {
        make_agent({-15, 0, -15.0f + static_cast<float>(i)});
    }
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    EXPECT_EQ(navigation.stats().agents_in_crowd, 20);
    EXPECT_EQ(navigation.stats().crowd_capacity, 32);
}

TEST_F(NavigationTest, AgentsBeyondMaxAgentsStandStillWithOneWarningUntilRoomIsFreed) {
    // Doubling from 2 would go past the maximum at 8, so the capacity has to end at exactly 6.
    navigation.configure(NavigationDesc{.initial_capacity = 2, .max_agents = 6});
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    LogCapture capture;
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 9; ++i) {
        NavAgent& agent = make_agent({-15, 0, -15.0f + 2.0f * static_cast<float>(i)});
        agent.set_destination({15, 0, -15.0f + 2.0f * static_cast<float>(i)});
        agents.push_back(&agent);
    }
    run(1.0f);
    EXPECT_EQ(capture.count(LogItem::NAV_CROWD_FULL), 1);
    // The full crowd is the only warning, although three agents have no place.
    EXPECT_EQ(capture.count(LogLevel::WARNING), 1);
    EXPECT_EQ(navigation.stats().agents_in_crowd, 6);
    EXPECT_EQ(navigation.stats().crowd_capacity, 6);
    for (size_t i = 0; i < agents.size(); ++i) {
        // Places go by order of creation: agents 0 to 5 have left x = -15 after a second, while 6
        // to 8 have not moved.
        EXPECT_EQ(agents[i]->object().position().x > -14.0f, i < 6) << "agent " << i;
    }
    // Frees one place. Agent 6, the first of those waiting, takes it without a new call and walks
    // to the destination it was given while it stood outside the crowd.
    world.remove(agents.front()->object());
    run(10.0f);
    EXPECT_LT(flat_distance(agents[6]->object().position(), agents[6]->destination()), 0.1f) << "it took the free room";
    EXPECT_EQ(capture.count(LogLevel::WARNING), 1);
}

namespace {

/// Chases its leader as a crowd's follower does: the leader's position while farther than its stopping
/// distance, else stopped.
class ChaseLeader : public ComponentBase<ChaseLeader> {
  public:
    // The leader has to be set before the first step, because late_update reads its position
    // without checking the reference.
    ENGINE_COMPONENT(ChaseLeader)
    Ref<Object> leader;
    void late_update() override {
        NavAgent* agent = get_component<NavAgent>();
        const Vec3 target = leader->position();
        // Told anew in each frame, so the destination moves along with the leader. Within reach
        // only the velocity is cleared; the path stays, and the agent can set off again.
        if (flat_distance(object().position(), target) > agent->stopping_distance) {
            agent->set_destination(target);
        } else {
            agent->set_velocity(Vec3::zero());
        }
    }
};

// Where the focus is and how large a crowd must be before distance from it matters.
struct FarCase {
    const char* name;
    std::optional<Vec3> focus; // kept where it is; else, with FOLLOWS, on the leader
    bool follows;
    int far_after_agents;
    bool steers_far; // whether the followers should be in the far turns
};

// Each focus setting is tried on the same walk in a world of its own.
class FarTurnsTest : public NavigationTest, public ::testing::WithParamInterface<FarCase> {};

} // namespace

// A crowd far from the focus steers in longer turns, yet its followers still catch their walking leader
// and stand apart; near the focus, without one, or in a small crowd, nobody is far.
TEST_P(FarTurnsTest, FollowersReachTheirLeaderAndKeepApart) {
    constexpr int FOLLOWERS = 30;
    constexpr float RADIUS = 0.4f;
    ASSERT_TRUE(navigation.bake(open_ground()).ok());
    NavigationDesc desc = navigation.desc();
    // There are 31 agents with the leader, so a threshold of 10 is passed and one of 100 is not.
    desc.far_after_agents = GetParam().far_after_agents;
    desc.far_distance = 20.0f;
    navigation.configure(desc);
    if (GetParam().focus) {
        navigation.set_focus(*GetParam().focus);
    }
    NavAgent& leader = make_agent({-15, 0, -15}, "leader");
    // Slower than the followers' 7, so they can close the gap. The diagonal of about 42 units
    // takes it some 11 s of the 20, and the rest is for the crowd to settle.
    leader.speed = 4.0f;
    leader.set_destination({15, 0, 15});
    std::vector<NavAgent*> followers;
    for (int i = 0; i < FOLLOWERS; ++i) {
        NavAgent& follower = make_agent({-15.0f + static_cast<float>(i % 6), 0, -12.0f + static_cast<float>(i / 6)});
        follower.speed = 7.0f;
        follower.radius = RADIUS;
        // Ten followers stop closer in than the other twenty, so that they do not all press for
        // the same ring around the leader.
        follower.stopping_distance = i < 10 ? 1.5f : 2.5f;
        follower.object().add_component<ChaseLeader>().leader = leader.object();
        followers.push_back(&follower);
    }
    int far_seen = 0;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        if (GetParam().follows) {
            // Set before the step, so that the step works with where the leader stands now.
            navigation.set_focus(leader.object().position());
        }
        world.step(STEP);
        // The highest count over the whole walk, because agents may be far for a part of it only.
        far_seen = std::max(far_seen, navigation.stats().agents_far);
    }
    // Checked first and fatal, since the distances below are measured from where the leader
    // stands.
    ASSERT_LT(flat_distance(leader.object().position(), {15, 0, 15}), 1.0f) << "the leader arrived";
    EXPECT_EQ(far_seen > 0, GetParam().steers_far);
    float nearest_pair = 1e9f;
    for (size_t i = 0; i < followers.size(); ++i) {
        const Vec3 at = followers[i]->object().position();
        // Stopped at their distance, a crowd of thirty stands within a few radii more of its leader.
        EXPECT_LT(flat_distance(at, leader.object().position()), followers[i]->stopping_distance + 3.0f) << i;
        for (size_t j = i + 1; j < followers.size(); ++j) {
            nearest_pair = std::min(nearest_pair, flat_distance(at, followers[j]->object().position()));
        }
    }
    // 0.7 * 2 * 0.4 allows a pair to stand as close as 0.56 units.
    EXPECT_GE(nearest_pair, 0.7f * 2 * RADIUS);
}

// The fixed focus at (-60, 60) is about 57 units from the nearest corner of the ground, well
// beyond far_distance, so only the size of the crowd decides in the two cases that use it.
INSTANTIATE_TEST_SUITE_P(Focus, FarTurnsTest,
                         ::testing::Values(FarCase{"FarFromTheFocus", Vec3{-60, 0, 60}, false, 10, true},
                                           FarCase{"NearTheFocus", std::nullopt, true, 10, false},
                                           FarCase{"WithoutAFocus", std::nullopt, false, 10, false},
                                           FarCase{"ASmallCrowd", Vec3{-60, 0, 60}, false, 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

/// Leaves its agent's turn to game code, which asks for it in late update.
class TurnsItself : public ComponentBase<TurnsItself> {
  public:
    ENGINE_COMPONENT(TurnsItself)
    void start() override { get_component<NavAgent>()->update_rotation = false; }
    // Turns by the velocity the agent has after this frame's step.
    void late_update() override { get_component<NavAgent>()->turn_to_velocity(); }
};

} // namespace

// Game code that takes the agent's turn over (update_rotation off, turn_to_velocity after the step) turns
// its object exactly as the step would have, frame by frame; without the call the object keeps its heading.
TEST(NavAgentTurn, TurningInLateUpdateMatchesTheStepsOwnTurn) {
    // A walker in a world of its own, so that the three walks are equal in everything but who does
    // the turning.
    struct Walk {
        World world;
        // Points to a component that belongs to the world above.
        NavAgent* agent = nullptr;
        // The flags give three walkers: false, false leaves the turn to the step; true, true hands
        // it to TurnsItself; true, false switches it off with nobody taking it over.
        explicit Walk(bool turns_itself, bool asks_for_the_turn) {
            EXPECT_TRUE(world.system<Navigation>().bake(ground_with_building()).ok());
            Object& object = world.create_object("walker");
            object.set_position({-10, 0, -10});
            agent = &object.add_component<NavAgent>();
            agent->angular_speed = 90.0f;
            // With only 90 degrees a second the turns are spread over many frames, which gives the
            // comparison something to compare.
            agent->set_destination({10, 0, 10}); // around the building: it turns on the way
            if (turns_itself && asks_for_the_turn) {
                object.add_component<TurnsItself>();
            } else if (turns_itself) {
                agent->update_rotation = false;
            }
        }
    };
    Walk by_the_step(false, false);
    Walk by_game_code(true, true);
    Walk unturned(true, false);
    const Quat start = unturned.agent->object().rotation();
    int frames_turned = 0;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        // Taken before the step, so the count below covers only frames in which the heading
        // changed.
        const Quat before = by_the_step.agent->object().rotation();
        // The three worlds advance together, so a mismatch is reported in the first frame in which
        // it appears.
        for (Walk* walk : {&by_the_step, &by_game_code, &unturned}) {
            walk->world.step(STEP);
        }
        const Quat a = by_the_step.agent->object().rotation();
        const Quat b = by_game_code.agent->object().rotation();
        // Exact equality of the components, with no tolerance for rounding. It is fatal because
        // one difference would carry on into the frames after it.
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << "frame " << frame;
        ASSERT_EQ(by_the_step.agent->object().position(), by_game_code.agent->object().position()) << frame;
        frames_turned += before.x != a.x || before.y != a.y || before.z != a.z || before.w != a.w ? 1 : 0;
    }
    // If the walk had no turns, the headings would match whether or not the turning worked.
    EXPECT_GT(frames_turned, 10) << "the walk has turns in it";
    const Quat kept = unturned.agent->object().rotation();
    // The walker that nobody turns keeps the rotation it started with, bit for bit, although its
    // path bends.
    EXPECT_TRUE(kept.x == start.x && kept.y == start.y && kept.z == start.z && kept.w == start.w);
}
