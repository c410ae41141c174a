// Navigation agents on a baked navmesh: arrival, stopping, clearing, teleports, planning, determinism.

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// The step length passed to the world throughout, so frame counts translate to time at 60 to the
// second: a loop of 8 * 60 frames covers 8 seconds.
constexpr float STEP = 1.0f / 60.0f;

/// A square of ground 40 x 40 centred on the origin, its top at y = 0.
NavBakeInput open_ground() {
    NavBakeInput input;
    // Boxes are given as centre, half extents and yaw in degrees. Here the centre height -0.5 plus
    // the half height 0.5 puts the top at y = 0, and the half width 20 makes the ground run from
    // -20 to 20.
    input.ground.push_back({{0, -0.5f, 0}, {20, 0.5f, 20}, 0});
    return input;
}

/// The same ground with a building 8 x 8 in the middle.
NavBakeInput ground_with_building() {
    NavBakeInput input = open_ground();
    // Half extents again: the walls stand at x and z = -4 and 4, and the box rises from y = 0 to y
    // = 10, so its foot meets the ground instead of floating over it.
    input.obstacles.push_back({{0, 5, 0}, {4, 5, 4}, 0});
    return input;
}

// Height is left out on purpose: only x and z count, so a small vertical offset between an agent
// and the navmesh cannot spoil a distance check.
float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavigationTest : public ::testing::Test {
  protected:
    World world;
    // Bound during construction from the member above it, so world has to stay declared first;
    // members are initialised in declaration order.
    Navigation& navigation = world.system<Navigation>();

    // The object is placed before the component is added, so the agent starts out at its intended
    // position. With speed 5 and acceleration 20 it needs 5 / 20 = 0.25 seconds to reach full
    // speed, and a walk of 20 units takes a little over 4 seconds; the run times in the tests are
    // chosen against these figures.
    NavAgent& make_agent(Vec3 at, const char* name = "agent") {
        Object& object = world.create_object(name);
        object.set_position(at);
        NavAgent& agent = object.add_component<NavAgent>();
        agent.speed = 5.0f;
        agent.acceleration = 20.0f;
        return agent;
    }
    void run(float seconds) {
        // The quotient is truncated, so a run may be one frame shorter than its nominal time:
        // run(6.0f) is about 360 frames. Checks after a run therefore need a little slack.
        for (int frame = 0; frame < static_cast<int>(seconds / STEP); ++frame) {
            world.step(STEP);
        }
    }
};

} // namespace

TEST_F(NavigationTest, BakeFailsWithoutGroundAndKeepsTheOldNavmesh) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    const int polygons = navigation.polygon_count();
    // Capturing begins after the good bake, so the count below covers the failing one alone.
    LogCapture capture;
    // An empty input has no ground box, which makes the bake fail. The failure has to leave the
    // earlier navmesh in place, and the polygon count taken before serves as its fingerprint.
    const NavBakeResult result = navigation.bake(NavBakeInput{});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(capture.count(LogLevel::ERROR, "bake failed"), 1);
    EXPECT_TRUE(navigation.has_navmesh());
    EXPECT_EQ(navigation.polygon_count(), polygons);
}

TEST_F(NavigationTest, BuildingIsCarvedOutWithAgentClearance) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok);
    // The point is off centre so that one wall is clearly nearest: the edge at z = 4.5 is 3.5
    // away, the one at x = 4.5 is 4 away. The larger of |x| and |z| then tells how far out of the
    // square the answer lies, and 4.4 leaves 0.1 for the coarseness of the bake.
    const std::optional<Vec3> inside = navigation.find_nearest_point({0.5f, 0, 1.0f});
    ASSERT_TRUE(inside.has_value());
    // The nearest walkable point lies outside the building grown by the agent radius (0.5).
    EXPECT_GE(std::max(std::abs(inside->x), std::abs(inside->z)), 4.4f);
}

TEST_F(NavigationTest, TurnedObstacleIsCarvedAlongItsYaw) {
    NavBakeInput input = open_ground();
    input.obstacles.push_back({{0, 5, 0}, {4, 5, 4}, 45.0f});  // its corner now reaches x = 5.66
    ASSERT_TRUE(navigation.bake(input).ok);
    // This point tells a turned box from an unturned one. Unturned and grown by 0.5, the building
    // would end right at x = 4.5 and the nearest point would be almost no distance away. Turned by
    // 45 degrees, its slanted wall is (5.66 - 4.5) / 1.414 = 0.82 away, and the clearance of 0.5
    // brings that to about 1.3, above the limit of 1.
    const std::optional<Vec3> nearest = navigation.find_nearest_point({4.5f, 0, 0});
    ASSERT_TRUE(nearest.has_value());
    EXPECT_GT(flat_distance(*nearest, {4.5f, 0, 0}), 1.0f) << "(4.5, 0) lies inside the turned building";
}

// One way of coming to rest. The gap to the goal may exceed the stopping distance by a fixed 0.06,
// but may fall short of it by the tolerance of the case.
struct StopCase {
    float stopping_distance;
    bool auto_braking;
    float tolerance;  // how far past the stopping distance it may come to rest
};

class StoppingTest : public NavigationTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppingTest, AgentReachesDestinationAndStopsAtStoppingDistance) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    NavAgent& agent = make_agent({-10, 0, 0});
    agent.stopping_distance = GetParam().stopping_distance;
    agent.auto_braking = GetParam().auto_braking;
    const Vec3 goal{10, 0, 0};
    ASSERT_TRUE(agent.set_destination(goal));
    // 20 units at speed 5 take about 4 seconds, which leaves time to settle before the position is
    // read as the resting place.
    run(6.0f);
    const Vec3 rest = agent.object().position();
    const float gap = flat_distance(rest, goal);
    EXPECT_LE(gap, GetParam().stopping_distance + 0.06f);
    // Together with the line above this brackets the gap: a stopping distance of 2 with tolerance
    // 0.15 allows 1.85 to 2.06. With a stopping distance of 0 only the upper bound can fail, since
    // a distance is never negative.
    EXPECT_GE(gap, GetParam().stopping_distance - GetParam().tolerance);
    EXPECT_LT(agent.velocity().length(), 0.05f);
    // Arrival does not clear the path. An agent at rest still has one, with a remaining distance
    // within its stopping distance, so has_path() cannot be used to ask whether it is still
    // walking.
    EXPECT_TRUE(agent.has_path());
    EXPECT_FALSE(agent.path_pending());
    EXPECT_LE(agent.remaining_distance(), GetParam().stopping_distance + 0.06f);
    run(1.0f);
    EXPECT_LT(flat_distance(agent.object().position(), rest), 0.01f) << "an arrived agent stays put";
}

// The last case has no auto braking and a much wider tolerance: the agent crosses the stopping
// distance at full speed and needs 5 * 5 / (2 * 20) = 0.625 units to stop, which fits within 0.8.
INSTANTIATE_TEST_SUITE_P(Cases, StoppingTest,
                         ::testing::Values(StopCase{0.0f, true, 0.06f}, StopCase{2.0f, true, 0.15f},
                                           StopCase{5.0f, true, 0.15f}, StopCase{2.0f, false, 0.8f}));

TEST_F(NavigationTest, AutoBrakingSlowsTheApproachAndItsAbsenceDoesNot) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    // The two walk parallel lanes 10 units apart, so that avoiding each other does not affect
    // their speeds.
    NavAgent& braking = make_agent({-10, 0, -5}, "braking");
    NavAgent& rushing = make_agent({-10, 0, 5}, "rushing");
    rushing.auto_braking = false;
    // At 1.5 units from the goal a braking agent can go no faster than sqrt(2 * 4 * 1.5) = 3.46 if
    // it is to stop there, below the limit of 0.8 * 5 = 4. The rushing one must still be above
    // 4.75. With the usual acceleration of 20 braking would begin only 0.625 units out and the
    // sample would miss it.
    braking.acceleration = rushing.acceleration = 4.0f;  // braking from 5 takes about 3 units
    braking.set_destination({10, 0, -5});
    rushing.set_destination({10, 0, 5});
    // Speeds 1.5 units before the destination (beyond the crowd's own slow-down of two radii).
    float braking_speed = -1.0f;
    // A negative value means not sampled yet; a measured speed is a length and so never negative.
    float rushing_speed = -1.0f;
    for (int frame = 0; frame < 8 * 60 && (braking_speed < 0.0f || rushing_speed < 0.0f); ++frame) {
        world.step(STEP);
        for (auto [agent, speed] : {std::pair{&braking, &braking_speed}, std::pair{&rushing, &rushing_speed}}) {
            // The sign test keeps the first sample, taken in the first frame below 1.5 units, so
            // later slowing cannot overwrite it. The path test matters because
            // remaining_distance() is also 0 without a path.
            if (*speed < 0.0f && agent->has_path() && agent->remaining_distance() < 1.5f) {
                *speed = agent->velocity().length();
            }
        }
    }
    EXPECT_LT(braking_speed, 0.8f * braking.speed);
    EXPECT_GT(rushing_speed, 0.95f * rushing.speed);
}

TEST_F(NavigationTest, SettingVelocityToZeroStopsTheAgentInThatFrame) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    NavAgent& agent = make_agent({-10, 0, 0});
    agent.set_destination({10, 0, 0});
    run(1.0f);
    // Ensures the agent is really moving first; otherwise the stop below would prove nothing.
    ASSERT_GT(agent.velocity().length(), 4.0f);
    agent.set_velocity(Vec3::zero());
    EXPECT_EQ(agent.velocity(), Vec3::zero());
    const Vec3 before = agent.object().position();
    world.step(STEP);
    // From rest it can only have gained a frame's acceleration (agents steer every other frame, so two).
    const float groups = static_cast<float>(navigation.desc().steering_groups);
    // The speed gained, groups * acceleration * STEP, is multiplied by the one STEP it acts for.
    // With two groups that is 2 * 20 / 3600, about 0.011 units, while a frame at the old speed
    // would cover more than 0.06.
    EXPECT_LE(flat_distance(agent.object().position(), before), groups * agent.acceleration * STEP * STEP + 1e-4f);
    EXPECT_TRUE(agent.has_path()) << "the path stays; the agent walks on";
}

TEST_F(NavigationTest, ResetPathForgetsTheDestinationAndTheAgentComesToRest) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    NavAgent& agent = make_agent({-10, 0, 0});
    agent.set_destination({10, 0, 0});
    run(1.0f);
    // The three checks that follow come before the next step, so the reset has to show at once and
    // not only after an update. The body itself still has speed and gets the next second to lose
    // it.
    agent.reset_path();
    EXPECT_FALSE(agent.has_path());
    EXPECT_FALSE(agent.path_pending());
    EXPECT_EQ(agent.remaining_distance(), 0.0f);
    run(1.0f);
    const Vec3 rest = agent.object().position();
    EXPECT_LT(agent.velocity().length(), 0.01f);
    // In its first second the agent covers at most 5 units from x = -10, and stopping from full
    // speed takes another 0.625, so a forgotten destination leaves it well short of 0.
    EXPECT_LT(rest.x, 0.0f) << "it stopped long before the old destination";
    run(1.0f);
    EXPECT_LT(flat_distance(agent.object().position(), rest), 0.01f);
}

// A destination with no navmesh under it, and where the agent should end up instead.
struct OffMeshCase {
    const char* what;
    Vec3 asked;
    Vec3 expected;  // the nearest navmesh point (within 0.3)
};

class OffMeshTest : public NavigationTest, public ::testing::WithParamInterface<OffMeshCase> {};

TEST_P(OffMeshTest, DestinationOffTheNavmeshGoesToItsNearestPoint) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok);
    NavAgent& agent = make_agent({-12, 0, -12});
    agent.set_destination(GetParam().asked);
    // Read before a step has run: destination() already gives the point on the navmesh and not the
    // one asked for.
    EXPECT_LT(flat_distance(agent.destination(), GetParam().expected), 0.3f) << GetParam().what;
    // The longest case goes from x = -12 to 19.5, which is 31.5 units or 6.3 seconds at full
    // speed.
    run(8.0f);
    EXPECT_LT(flat_distance(agent.object().position(), GetParam().expected), 0.35f) << GetParam().what;
}

// The expected points follow from the agent radius of 0.5: the ground ends at 20, so the navmesh
// ends at 19.5, and the west wall at -4 pushes it out to -4.5. The point high above keeps its x
// and z and only drops to the ground.
INSTANTIATE_TEST_SUITE_P(Cases, OffMeshTest,
                         ::testing::Values(OffMeshCase{"beyond the edge", {60, 0, -12}, {19.5f, 0, -12}},
                                           OffMeshCase{"high above", {-5, 30, -12}, {-5, 0, -12}},
                                           OffMeshCase{"inside the building", {-3, 0, 0.5f}, {-4.5f, 0, 0.5f}}));

TEST_F(NavigationTest, WithoutNavmeshAgentsStandStillWithOneWarningUntilABake) {
    LogCapture capture;
    NavAgent& first = make_agent({-10, 0, 0}, "first");
    NavAgent& second = make_agent({-10, 0, 3}, "second");
    // Accepted although there is nothing to plan on yet; the destination is held until a bake
    // makes planning possible.
    EXPECT_TRUE(first.set_destination({10, 0, 0}));
    second.set_destination({10, 0, 3});
    run(0.5f);
    EXPECT_EQ(first.object().position(), (Vec3{-10, 0, 0}));
    EXPECT_EQ(first.velocity(), Vec3::zero());
    EXPECT_FALSE(first.is_on_navmesh());
    // Two agents and about 30 frames share a single warning. The unfiltered count also rules out
    // other warnings.
    EXPECT_EQ(capture.count(LogLevel::WARNING), 1);
    EXPECT_EQ(capture.count(LogLevel::WARNING, "no navmesh"), 1);
    // No destination is set after this bake, so the walk can only come from the one remembered
    // earlier.
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    run(6.0f);
    EXPECT_LT(flat_distance(first.object().position(), {10, 0, 0}), 0.1f) << "the destination was kept";
}

TEST_F(NavigationTest, AgentWalksAroundTheBuilding) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok);
    NavAgent& agent = make_agent({-10, 0, 0.5f});
    agent.set_destination({10, 0, 0.5f});
    float walked = 0.0f;
    Vec3 last = agent.object().position();
    for (int frame = 0; frame < 8 * 60; ++frame) {
        world.step(STEP);
        const Vec3 now = agent.object().position();
        walked += flat_distance(now, last);
        last = now;
        // Distance from the agent's centre to the building's square: how far it is past the wall
        // on each axis, 0 if it is not, joined by hypot. At (5, 4.3) that is hypot(1, 0.3) = 1.04.
        // The limit 0.35 is below the radius of 0.5 to allow for cut corners.
        const float outside = std::hypot(std::max(std::abs(now.x) - 4.0f, 0.0f), std::max(std::abs(now.z) - 4.0f, 0.0f));
        EXPECT_GE(outside, 0.35f) << "within its radius of the building at frame " << frame;
    }
    EXPECT_LT(flat_distance(last, {10, 0, 0.5f}), 0.1f);
    // The shortest way round passes the grown corners at 4.5: hypot(5.5, 4) = 6.8 to the first, 9
    // along the wall and 6.8 again, about 22.6 units.
    EXPECT_GT(walked, 22.0f) << "a detour, not the straight 20 units";
}

TEST_F(NavigationTest, TeleportedAgentIsWarpedToTheNavmeshAndWalksOn) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok);
    NavAgent& agent = make_agent({-10, 0, -10});
    agent.set_destination({10, 0, -10});
    run(0.5f);
    agent.object().set_position({1, 0, 1});  // inside the building: game code put it there
    // One step is enough to notice the jump and put the agent back on the navmesh. From (1, 1) the
    // nearest edge is 3.5 away, hence the limit of 4 on how far it may be moved.
    world.step(STEP);
    const Vec3 placed = agent.object().position();
    EXPECT_GE(std::max(std::abs(placed.x), std::abs(placed.z)), 4.4f);
    EXPECT_LT(flat_distance(placed, {1, 0, 1}), 4.0f);
    // Exactly one: neither ordinary walking nor the agent's first placement counts as a warp.
    EXPECT_EQ(navigation.stats().warps, 1u);
    run(8.0f);
    EXPECT_LT(flat_distance(agent.object().position(), {10, 0, -10}), 0.1f);
}

TEST_F(NavigationTest, NonFiniteDestinationIsRefusedWithOneWarning) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    NavAgent& agent = make_agent({-10, 0, 0});
    LogCapture capture;
    // NaN and infinity are both refused by the return value, but the second refusal is silent. The
    // agent is left as it was, with nothing pending.
    EXPECT_FALSE(agent.set_destination({NAN, 0, 0}));
    EXPECT_FALSE(agent.set_destination({INFINITY, 0, 0}));
    EXPECT_EQ(capture.count(LogLevel::WARNING, "non-finite"), 1);
    EXPECT_FALSE(agent.path_pending());
    run(0.5f);
    EXPECT_LT(flat_distance(agent.object().position(), {-10, 0, 0}), 0.01f);
}

TEST_F(NavigationTest, AgentsLeaveTheCrowdOnDisableAndRemovalAndRejoinOnEnable) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    NavAgent& agent = make_agent({-10, 0, 0});
    NavAgent& other = make_agent({-10, 0, 2});
    EXPECT_EQ(navigation.stats().agents_in_crowd, 2);
    // The crowd count is read with no step in between, so leaving and joining take effect inside
    // the call that changes the object.
    agent.object().set_active(false);
    EXPECT_EQ(navigation.stats().agents_in_crowd, 1);
    {
        LogCapture capture;
        // While inactive the agent refuses a destination, and reset_path() is harmless. Both calls
        // run into the disabled state, yet they share one warning.
        EXPECT_FALSE(agent.set_destination({5, 0, 0}));
        agent.reset_path();
        EXPECT_EQ(capture.count(LogLevel::WARNING, "not enabled"), 1) << "one warning per agent";
    }
    agent.object().set_active(true);
    EXPECT_EQ(navigation.stats().agents_in_crowd, 2);
    EXPECT_TRUE(agent.set_destination({5, 0, 0}));
    world.remove(other.object());
    EXPECT_EQ(navigation.stats().agents_in_crowd, 1);
    run(4.0f);
    EXPECT_LT(flat_distance(agent.object().position(), {5, 0, 0}), 0.1f);
}

TEST_F(NavigationTest, ArrivedAgentRestsAndWakesWhenItsDestinationMovesAway) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    NavAgent& agent = make_agent({-10, 0, 0});
    agent.stopping_distance = 1.0f;
    agent.set_destination({0, 0, 0});
    run(4.0f);
    EXPECT_EQ(navigation.stats().agents_resting, 1);
    // A resting agent has to be woken by the new destination alone; nothing else in this test
    // touches it. It again stops 1 unit short, which is why the limit is 1.06.
    agent.set_destination({10, 0, 0});
    run(4.0f);
    EXPECT_LT(flat_distance(agent.object().position(), {10, 0, 0}), 1.06f);
}

TEST_F(NavigationTest, WalkerGetsPastAnAgentRestingInItsWay) {
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    NavAgent& sitter = make_agent({0, 0, 0.2f}, "sitter");
    // Its destination is where it already stands, which brings it to rest without a walk. The
    // offset of 0.2 from the walker's line leaves one side clearly shorter to pass on.
    sitter.set_destination({0, 0, 0.2f});
    run(1.0f);
    ASSERT_EQ(navigation.stats().agents_resting, 1);
    NavAgent& walker = make_agent({-6, 0, 0}, "walker");
    walker.set_destination({6, 0, 0});
    run(4.0f);
    EXPECT_LT(flat_distance(walker.object().position(), {6, 0, 0}), 0.1f);
    EXPECT_GE(flat_distance(walker.object().position(), sitter.object().position()), 0.8f);
}

TEST_F(NavigationTest, DestinationMovingEveryFrameSlidesThePathInsteadOfReplanning) {
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok);
    Object& leader = world.create_object("leader");
    leader.set_position({-12, 0, -12});
    std::vector<NavAgent*> followers;
    for (int i = 0; i < 20; ++i) {
        // Twenty followers in rows of five, one unit apart: i = 7 gives column 2 and row 1, that
        // is (-14, 0, -15).
        NavAgent& follower = make_agent({-16.0f + static_cast<float>(i % 5), 0, -16.0f + static_cast<float>(i / 5)});
        follower.stopping_distance = 1.5f;
        followers.push_back(&follower);
    }
    // The leader walks around the building; the followers are told its position every frame.
    for (int frame = 0; frame < 10 * 60; ++frame) {
        // 0.3 radians a second on a circle of radius 12 is 3.6 units a second, slower than the
        // followers' 5, so they can keep up. Ten seconds cover about 3 radians, nearly half a
        // circle, and the circle stays clear of the building, whose corners are 5.66 from the
        // centre.
        const float angle = static_cast<float>(frame) * STEP * 0.3f;
        leader.set_position({-12.0f * std::cos(angle) , 0, -12.0f * std::sin(angle) });
        for (NavAgent* follower : followers) {
            follower->set_destination(leader.position());
        }
        world.step(STEP);
    }
    const NavigationStats stats = navigation.stats();
    // 20 followers over 600 frames make 12000 destination changes. At least 10000 of them must be
    // handled by moving the existing target, and fewer than 200, ten for each follower, may cost a
    // planned or shared path.
    EXPECT_GT(stats.targets_moved, 20u * 500u);
    EXPECT_LT(stats.paths_planned + stats.paths_shared, 20u * 10u) << "no full replan per frame";
    for (NavAgent* follower : followers) {
        EXPECT_LT(flat_distance(follower->object().position(), leader.position()), 8.0f);
    }
}

TEST_F(NavigationTest, PathsWaitForThePlannerBudget) {
    NavigationDesc desc;
    desc.path_iterations_per_frame = 1;
    // With sharing off the path has to come from the agent's own search, so the frames counted
    // below measure the budget of one iteration a frame.
    desc.shared_paths = 0;
    navigation.configure(desc);
    ASSERT_TRUE(navigation.bake(ground_with_building()).ok);
    NavAgent& agent = make_agent({-10, 0, 0.5f});
    agent.set_destination({10, 0, 0.5f});
    EXPECT_TRUE(agent.path_pending());
    EXPECT_FALSE(agent.has_path());
    int frames = 0;
    // The limit of 600 frames keeps a search that never ends from hanging the test; has_path()
    // below then reports it.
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
    ASSERT_TRUE(navigation.bake(open_ground()).ok);
    NavAgent& agent = make_agent({0, 0, -5});
    agent.angular_speed = 90.0f;
    agent.object().set_rotation(Quat::angle_axis(180.0f, Vec3::up()));  // facing -z
    agent.set_destination({0, 0, 10});                                  // walking +z
    // Half a second at 90 degrees a second is 45 degrees; the margin of 3 is two frames of turning
    // at 1.5 degrees each. The full half turn takes 2 seconds, so after the next 2 the agent faces
    // its way, still walking, as 15 units take over 3 seconds.
    run(0.5f);
    const float turned = angle_between(agent.object().rotation(), Quat::angle_axis(180.0f, Vec3::up()));
    EXPECT_NEAR(turned, 45.0f, 3.0f);
    run(2.0f);
    EXPECT_GT(agent.object().forward().z, 0.99f);
}

TEST_F(NavigationTest, SameInputsGiveTheSameWalk) {
    auto walk = [](World& world) {
        Navigation& navigation = world.system<Navigation>();
        EXPECT_TRUE(navigation.bake(ground_with_building()).ok);
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 40; ++i) {
            Object& object = world.create_object("a");
            // Forty agents start one unit apart in rows of eight and head for three neighbouring
            // goals, so they crowd each other and the comparison covers avoidance as well as
            // paths.
            object.set_position({-15.0f + static_cast<float>(i % 8), 0, -15.0f + static_cast<float>(i / 8)});
            agents.push_back(&object.add_component<NavAgent>());
        }
        std::vector<Vec3> positions;
        for (int frame = 0; frame < 240; ++frame) {
            for (size_t i = 0; i < agents.size(); ++i) {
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
    // Positions are compared exactly, without a tolerance. Both worlds exist before either walk
    // runs, so state leaking from one to the other would show up as a difference.
    EXPECT_EQ(walk(first), walk(second));
}
