/*
 * Tests the part that swaps a building's material for a see-through one while it stands between
 * camera and leader, and swaps it back later. Boxes are placed on or beside the line of sight, the
 * world is stepped, and the tests compare the material and the table of hidden buildings. A hit
 * fades at once and restarts a countdown; the building's own material returns when the countdown
 * runs out. The last test calls the clip point calculation directly.
 */
#include "Camera_Fixture.h"

#include <cmath>

namespace {

// Halfway between the camera (0, 20, -10) and the ray start above the leader (0, 1, 0).
constexpr engine::Vec3 BETWEEN{0, 10.5f, -5};

} // namespace

TEST_F(CameraFixture, ABlockingBuildingFadesAtOnceAndComesBackAboutASecondAfterItStopsBlocking) {
    engine::MeshRenderer& building = make_box(BETWEEN, "HideObject");
    // Keeps the shared pointer itself, so the later checks ask for the very same material object
    // and not one that looks alike.
    const auto own = building.material;
    world.step_fixed();
    EXPECT_EQ(building.material, fade) << "faded in the first frame a ray reaches it";
    ASSERT_EQ(hide.Hidden.size(), 1u);

    building.object().set_position({40, 0, 40}); // out of the way
    // Ten ticks in about a second make a tick roughly 0.1 s. After 0.85 s some ticks are still
    // left, and after the further 0.2 s, 1.05 s in total, they have run out.
    step_seconds(0.85);
    EXPECT_EQ(building.material, fade) << "still faded before its ten ticks run out";
    step_seconds(0.2);
    EXPECT_EQ(building.material, own) << "its own material is back within about a second";
    EXPECT_TRUE(hide.Hidden.empty());
}

TEST_F(CameraFixture, ABuildingThatKeepsBlockingStaysFadedAndKeepsItsOwnMaterialAside) {
    engine::MeshRenderer& building = make_box(BETWEEN, "HideObject");
    const auto own = building.material;
    step_seconds(5.0);
    EXPECT_EQ(building.material, fade);
    ASSERT_EQ(hide.Hidden.size(), 1u);
    const HideObjects::HiddenOb& entry = hide.Hidden.begin()->second;
    EXPECT_EQ(entry.Old_Material(), own) << "a second hit must not save the fade material as its own";
    // A bound of 8 leaves room for a tick that has passed since the latest hit.
    EXPECT_GT(entry.Ticks_To_Show(), 8) << "every frame's hit resets the count";
    building.object().set_position({40, 0, 40});
    step_seconds(1.1);
    EXPECT_EQ(building.material, own);
}

TEST_F(CameraFixture, WhatDoesNotBlockOrIsNotMarkedStaysOpaque) {
    struct Case {
        const char* what;
        engine::Vec3 at;
        const char* tag;
    };
    // The first two boxes have the right tag but the wrong place, the third the right place but
    // the wrong tag. They stand in the same world together, so the hidden table must stay empty
    // for the whole set.
    const Case cases[] = {
        {"a marked building beside the view", {15, 5, -5}, "HideObject"},
        {"a marked building behind the leader", {0, 1, 8}, "HideObject"},
        {"an unmarked building in the way", BETWEEN, "Building"},
    };
    std::vector<std::pair<const Case*, engine::MeshRenderer*>> boxes;
    for (const Case& c : cases) {
        boxes.emplace_back(&c, &make_box(c.at, c.tag));
    }
    step_seconds(0.5);
    for (const auto& [c, renderer] : boxes) {
        EXPECT_NE(renderer->material, fade) << c->what;
    }
    EXPECT_TRUE(hide.Hidden.empty());
}

TEST_F(CameraFixture, AFadedBuildingWhoseRendererIsGoneIsDroppedWithoutTouchingIt) {
    engine::MeshRenderer& building = make_box(BETWEEN, "HideObject");
    world.step_fixed();
    ASSERT_EQ(hide.Hidden.size(), 1u);
    world.remove(building);
    // The component reference can still be used because the removal waits for the end of the
    // frame. The box itself stays with its collider and tag, so it is moved away to keep the rays
    // from hitting it again.
    building.object().set_position({40, 0, 40});
    step_seconds(0.15); // the renderer is gone at the end of the frame, then one tick passes
    EXPECT_TRUE(hide.Hidden.empty());
}

TEST_F(CameraFixture, OnceTheLeaderIsGoneNothingNewFadesAndFadedBuildingsComeBack) {
    engine::MeshRenderer& first = make_box(BETWEEN, "HideObject");
    const auto own = first.material;
    world.step_fixed();
    ASSERT_EQ(first.material, fade);
    world.remove(target);
    world.step_fixed();
    // One unit further along z the box still cuts the line from the camera to the old ray start,
    // so it stays opaque only because the leader is missing.
    engine::MeshRenderer& second = make_box(BETWEEN + engine::Vec3{0, 0, 1}, "HideObject");
    step_seconds(1.1);
    EXPECT_EQ(first.material, own) << "came back although it still stands in the way: no ray reaches it";
    EXPECT_NE(second.material, fade);
    EXPECT_TRUE(hide.Hidden.empty());
}

TEST_F(CameraFixture, ClipPointsAreTheNearPlaneCornersAndAPointBehindTheCamera) {
    // With the camera at the origin and unturned, its own axes match the world's, and the points
    // can be compared without converting them.
    camera_object.set_position({0, 0, 0});
    camera_object.set_rotation(engine::Quat::identity());
    target.set_position({0, 0, 10});
    hide.UpdateClipPoints(camera_object.rotation(), camera_object.position());
    const auto& points = hide.Clip_Points();
    // The field of view over vl is taken as radians: 60 / 2.24 rad, not degrees.
    const float x = 0.3f * std::tan(60.0f / 2.24f);
    const float y = x / camera.aspect();
    EXPECT_NEAR(points[0].x, -x, 1e-4f);
    EXPECT_NEAR(points[0].y, y, 1e-4f);
    EXPECT_NEAR(points[3].x, x, 1e-4f);
    EXPECT_NEAR(points[3].y, -y, 1e-4f);
    EXPECT_NEAR(points[1].z, 0.3f, 1e-4f);
    EXPECT_NEAR(points[4].z, -1.0f, 1e-4f) << "one unit behind the camera";
    // From (0, 0, -1) to (0, 1, 10) is the square root of 122, about 11.05. The ray start lies one
    // unit above the target.
    EXPECT_NEAR(hide.ds, engine::distance(points[4], engine::Vec3{0, 1, 10}), 1e-4f) << "to the ray start";
}
