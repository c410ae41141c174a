// Baking from the scene's static solid colliders: which count as ground, which as obstacles.

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/SceneBake.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Sorts a scene's colliders into ground and obstacles, then bakes from them and walks on the
// result. A table of small scenes, each built in an empty world, is checked by the number of boxes
// landing in each list, and one longer test steers an agent around a turned building. Boxes are
// placed by centre and full size, unlike the half extents of the bake input, so a box 1 high
// centred at y = -0.5 has its top at 0.
Object& add_box(World& world, Vec3 centre, Vec3 size, const char* name = "box") {
    Object& object = world.create_object(name);
    object.set_position(centre);
    object.add_component<BoxCollider>(BoxColliderDesc{.size = size});
    return object;
}

// One row of the table: build fills an empty world, and the two counts are what the collected
// input must then hold. Both are 0 where the collider is to be left out altogether.
struct ColliderCase {
    const char* what;
    std::function<void(World&)> build;
    size_t ground;
    size_t obstacles;
};

class SceneBakeInputTest : public ::testing::TestWithParam<ColliderCase> {};

} // namespace

// Only the collecting is tested here, nothing is baked. The row's text is printed on failure, as
// the generated test name need not tell which scene it was.
TEST_P(SceneBakeInputTest, CollidersAreSortedIntoGroundAndObstacles) {
    World world;
    GetParam().build(world);
    const NavBakeInput input = collect_scene_bake_input(world);
    EXPECT_EQ(input.ground.size(), GetParam().ground) << GetParam().what;
    EXPECT_EQ(input.obstacles.size(), GetParam().obstacles) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneBakeInputTest,
                         ::testing::Values(ColliderCase{"wide flat box at ground level",
                                                        [](World& w) {
                                                            // 40 by 40 with its top at y = 0: both wide and at
                                                            // ground level, which the rows below show to be
                                                            // needed together.
                                                            add_box(w, {0, -0.5f, 0}, {40, 1, 40});
                                                        },
                                                        1, 0},
                                           ColliderCase{"building",
                                                        [](World& w) {
                                                            add_box(w, {0, 5, 0}, {8, 10, 8});
                                                        },
                                                        0, 1},
                                           ColliderCase{"small flat box (a step, not ground)",
                                                        [](World& w) {
                                                            // Its top is at y = 0.1, close to ground level, so
                                                            // it is the small 1 by 1 footprint that makes it an
                                                            // obstacle.
                                                            add_box(w, {0, 0, 0}, {1, 0.2f, 1});
                                                        },
                                                        0, 1},
                                           ColliderCase{"wide box raised above ground level (a roof)",
                                                        [](World& w) {
                                                            // Wide enough, but it spans y = 8.5 to 9.5. It is
                                                            // still collected as an obstacle, although an agent
                                                            // could pass beneath it; height above the way is not
                                                            // judged at this stage.
                                                            add_box(w, {0, 9, 0}, {20, 1, 20});
                                                        },
                                                        0, 1},
                                           ColliderCase{"sphere",
                                                        [](World& w) {
                                                            w.create_object("ball").add_component<SphereCollider>(
                                                                SphereColliderDesc{.radius = 1});
                                                        },
                                                        0, 1},
                                           ColliderCase{"trigger volume",
                                                        [](World& w) {
                                                            // Left out of both lists, since a trigger does not
                                                            // block anything.
                                                            w.create_object("zone").add_component<BoxCollider>(
                                                                BoxColliderDesc{.size = {4, 4, 4}, .is_trigger = true});
                                                        },
                                                        0, 0},
                                           ColliderCase{"inactive building",
                                                        [](World& w) {
                                                            // The same box as the building row, so being
                                                            // inactive is the only thing that can drop it.
                                                            add_box(w, {0, 5, 0}, {8, 10, 8}).set_active(false);
                                                        },
                                                        0, 0},
                                           ColliderCase{"box on a body (moves, so not baked)",
                                                        [](World& w) {
                                                            add_box(w, {0, 1, 0}, {1, 1, 1}).add_component<Rigidbody>();
                                                        },
                                                        0, 0}));

TEST(SceneBakeTest, AgentWalksAroundABuildingBakedFromColliders) {
    World world;
    add_box(world, {0, -0.5f, 0}, {40, 1, 40}, "ground");
    Object& building = add_box(world, {0, 5, 0}, {8, 10, 8}, "building");
    // Has to come before the bake, which takes the colliders as they stand when it is called. The
    // turn also makes the test notice a bake that ignores rotation.
    building.set_rotation(Quat::angle_axis(30.0f, Vec3::up()));
    Navigation& navigation = world.system<Navigation>();
    // ASSERT, because without a navmesh the walk below would tell nothing.
    ASSERT_TRUE(navigation.bake_from_scene().ok());

    Object& walker = world.create_object("walker");
    walker.set_position({-10, 0, 0});
    NavAgent& agent = walker.add_component<NavAgent>();
    agent.speed = 5.0f;
    // Start and goal lie on opposite sides with the building's centre on the straight line between
    // them, so the agent has to go around.
    agent.set_destination({10, 0, 0});
    // The inverse of the building's turn. Rotating alone is enough to reach its axes because it
    // stands at x = 0, z = 0; elsewhere its position would have to be subtracted first.
    const Quat unturn = Quat::angle_axis(-30.0f, Vec3::up());
    // 8 seconds at speed 5 allow 40 units, twice the straight distance of 20, which leaves room
    // for the detour.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        world.step(1.0f / 60);
        const Vec3 local = unturn.rotate(walker.position()); // in the building's own axes
        // Horizontal distance to the 8 by 8 footprint, whose half side is 4. At local x = 6, z = 5
        // it is hypot(2, 1), about 2.24; beside a wall one term is 0, and inside both are, so
        // entering the building gives 0.
        const float outside =
            std::hypot(std::max(std::abs(local.x) - 4.0f, 0.0f), std::max(std::abs(local.z) - 4.0f, 0.0f));
        // Checked after every step, since a corner cut short would not show in the final position.
        // ASSERT stops at the first bad frame instead of reporting hundreds.
        ASSERT_GE(outside, 0.35f) << "within its radius of the building at frame " << frame;
    }
    // Measured in x and z only, so the height at which the agent stands does not matter.
    EXPECT_LT(std::hypot(walker.position().x - 10.0f, walker.position().z), 0.1f);
}
