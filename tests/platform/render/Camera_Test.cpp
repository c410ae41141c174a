/*
 * Checks how a camera turns world points into screen pixels and back, and which camera a world
 * treats as its main one. The projection tests share a small scene and compare world_to_screen
 * with positions worked out from the view angle, then use it as the yardstick for the projection
 * matrix and for screen_to_ray. Screen x and y are pixels counted from the bottom left, and z is
 * the depth in front of the camera. The main camera test builds its own world, because the shared
 * scene already holds a tagged camera.
 */
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::Camera;
using engine::Object;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {
constexpr float W = 1080.0f;
constexpr float H = 1920.0f;
constexpr float PIXEL = 0.05f;

// A camera at the origin looking along +z with a 60° vertical view on the default 1080 × 1920 screen.
struct CameraScene {
    // The members must stay in this order: they are initialised from top to bottom, node is
    // created in world, and camera is added to node.
    World world;
    Object& node = world.create_object("Main Camera");
    Camera& camera = node.add_component<Camera>();
    CameraScene() { node.set_tag("MainCamera"); }
};

// Half the view height at depth 1, about 0.577. At depth 10 on the default screen the view reaches
// 5.77 up and 5.77 × 0.5625 ≈ 3.25 sideways.
const float TAN_HALF = std::tan(30.0f * engine::DEGREES_TO_RADIANS);
} // namespace

TEST(CameraProjection, KnownPointsLandWhereTheViewGeometrySays) {
    CameraScene scene;
    const float half_width_at_10 = 10.0f * TAN_HALF * (W / H);
    const float half_height_at_10 = 10.0f * TAN_HALF;
    struct Case {
        const char* what;
        Vec3 point;
        Vec3 expected;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {W / 2, H / 2, 10}},
        {"far straight ahead", {0, 0, 500}, {W / 2, H / 2, 500}},
        {"right edge", {half_width_at_10, 0, 10}, {W, H / 2, 10}},
        {"left edge", {-half_width_at_10, 0, 10}, {0, H / 2, 10}},
        {"top edge", {0, half_height_at_10, 10}, {W / 2, H, 10}},
        {"bottom edge", {0, -half_height_at_10, 10}, {W / 2, 0, 10}},
        {"halfway up and right", {half_width_at_10 / 2, half_height_at_10 / 2, 10}, {W * 0.75f, H * 0.75f, 10}},
    };
    for (const Case& c : cases) {
        const Vec3 screen = scene.camera.world_to_screen(c.point);
        EXPECT_NEAR(screen.x, c.expected.x, PIXEL) << c.what;
        EXPECT_NEAR(screen.y, c.expected.y, PIXEL) << c.what;
        EXPECT_NEAR(screen.z, c.expected.z, 1e-4f) << c.what;
    }
}

TEST(CameraProjection, FollowsTheCameraNodePoseAndHandedness) {
    CameraScene scene;
    // Turned 90° about y the camera looks along +x; its right is then −z (left-handed, y up).
    scene.node.set_local_position({2, 3, 4});
    scene.node.set_local_rotation(Quat::angle_axis(90.0f, Vec3::up()));
    // The point lies 5 along +x from the node, straight ahead after the turn, hence the screen
    // centre and a depth of 5.
    const Vec3 ahead = scene.camera.world_to_screen({7, 3, 4});
    EXPECT_NEAR(ahead.x, W / 2, PIXEL);
    EXPECT_NEAR(ahead.y, H / 2, PIXEL);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
    EXPECT_GT(scene.camera.world_to_screen({7, 3, 3}).x, W / 2) << "−z is to the camera's right";
    EXPECT_LT(scene.camera.world_to_screen({7, 3, 5}).x, W / 2);
    EXPECT_GT(scene.camera.world_to_screen({7, 4, 4}).y, H / 2) << "up is up on screen";

    // Scaling the camera node does not change what it sees.
    const Vec3 unscaled = scene.camera.world_to_screen({7, 3, 3});
    // Were the node's scale carried into the view, the depth of 5 would shrink to 5 / 3.
    scene.node.set_local_scale({3, 3, 3});
    const Vec3 scaled = scene.camera.world_to_screen({7, 3, 3});
    EXPECT_NEAR(scaled.x, unscaled.x, 1e-3f);
    EXPECT_NEAR(scaled.z, unscaled.z, 1e-5f);
}

TEST(CameraProjection, BehindTheCameraHasNegativeDepthAndMirroredPosition) {
    CameraScene scene;
    // The depth is −10, and dividing by it flips the sign of x.
    const Vec3 behind_right = scene.camera.world_to_screen({1, 0, -10});
    EXPECT_LT(behind_right.z, 0.0f);
    EXPECT_LT(behind_right.x, W / 2) << "a point behind and to the right projects to the left, as a projection does";
    // At depth 0 the perspective division has nothing to divide by, so the camera has to keep the
    // position finite; the depth itself is still reported as 0.
    const Vec3 beside = scene.camera.world_to_screen({1, 0, 0});
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y)) << "a point level with the lens stays finite";
    EXPECT_FLOAT_EQ(beside.z, 0.0f);
}

TEST(CameraProjection, AspectComesFromTheWorldScreen) {
    CameraScene scene;
    EXPECT_FLOAT_EQ(scene.camera.aspect(), W / H);
    auto& render = scene.world.system<engine::RenderSystem>();
    // The screen changes after the camera exists, so aspect() has to read the current size. With
    // 1920 / 1080 ≈ 1.78 the right edge at depth 10 moves out from 3.25 to 10.26.
    render.screen = {1920, 1080};
    EXPECT_FLOAT_EQ(scene.camera.aspect(), 1920.0f / 1080.0f);
    const Vec3 centre = scene.camera.world_to_screen({0, 0, 10});
    EXPECT_NEAR(centre.x, 960.0f, PIXEL);
    EXPECT_NEAR(centre.y, 540.0f, PIXEL);
    const Vec3 right_edge = scene.camera.world_to_screen({10 * TAN_HALF * 1920.0f / 1080.0f, 0, 10});
    EXPECT_NEAR(right_edge.x, 1920.0f, PIXEL);
    render.screen = {0, 0};
    EXPECT_FLOAT_EQ(scene.camera.aspect(), 1.0f) << "an unset screen must not divide by zero";
}

TEST(CameraProjection, MatricesAgreeWithWorldToScreen) {
    CameraScene scene;
    scene.node.set_local_position({-3, 12, -8});
    scene.node.set_local_rotation(Quat::euler({50, 30, 0}));
    scene.camera.field_of_view = 74.0f;
    const engine::Mat4 view_projection = scene.camera.view_projection_matrix();
    const Vec3 points[] = {scene.node.position() + scene.node.forward() * 20.0f, {0, 0, 0}, {4, 1, 6}, {-10, 0, 2}};
    // project() returns coordinates that run from −1 to 1 across the screen and hands back w
    // through its second argument. Mapping x by (x + 1) / 2 × W turns 0 into 540, which lets both
    // routes be compared in pixels.
    for (const Vec3& p : points) {
        float w = 0.0f;
        const Vec3 ndc = view_projection.project(p, w);
        const Vec3 screen = scene.camera.world_to_screen(p);
        ASSERT_GT(screen.z, 0.0f);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * W, screen.x, 0.5f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * H, screen.y, 0.5f);
        EXPECT_NEAR(w, screen.z, 1e-3f) << "clip w is the view depth";
    }
    // Projected depth runs from −1 at the near plane to 1 at the far plane; 0.3 and 1000 have to
    // match the camera's default planes.
    float w = 0.0f;
    const Vec3 on_near = view_projection.project(scene.node.position() + scene.node.forward() * 0.3f, w);
    const Vec3 on_far = view_projection.project(scene.node.position() + scene.node.forward() * 1000.0f, w);
    EXPECT_NEAR(on_near.z, -1.0f, 1e-3f);
    EXPECT_NEAR(on_far.z, 1.0f, 1e-3f);
}

TEST(CameraRay, IsTheInverseOfWorldToScreen) {
    CameraScene scene;
    scene.node.set_local_position({5, 7.5f, -2});
    scene.node.set_local_rotation(Quat::euler({60, 20, 0}));
    const Vec2 pixels[] = {{W / 2, H / 2}, {0, 0}, {W, H}, {100, 1700}, {1000, 30}};
    for (const Vec2& pixel : pixels) {
        const engine::ScreenRay ray = scene.camera.screen_to_ray(pixel);
        EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
        // Two distances, because a single point could match even if the ray's direction were
        // wrong.
        for (float distance : {1.0f, 25.0f}) {
            const Vec3 back = scene.camera.world_to_screen(ray.point_at(distance));
            EXPECT_NEAR(back.x, pixel.x, 0.1f) << pixel.x << "," << pixel.y;
            EXPECT_NEAR(back.y, pixel.y, 0.1f) << pixel.x << "," << pixel.y;
        }
        // This compares depth, not length along the ray, so it holds for the corner pixels as well
        // as the centre.
        EXPECT_NEAR(scene.camera.world_to_screen(ray.origin).z, scene.camera.near_plane, 1e-4f)
            << "the ray starts on the near plane";
    }
    const engine::ScreenRay centre = scene.camera.screen_to_ray({W / 2, H / 2});
    EXPECT_NEAR(centre.direction.dot(scene.camera.forward()), 1.0f, 1e-5f);
}

TEST(MainCamera, IsTheActiveEnabledCameraTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::main(world), nullptr);
    Object& untagged = world.create_object("Other Camera");
    untagged.add_component<Camera>();
    EXPECT_EQ(Camera::main(world), nullptr) << "an untagged camera is not the main one";

    Object& first = world.create_object("First");
    first.set_tag("MainCamera");
    Camera& first_camera = first.add_component<Camera>();
    Object& second = world.create_object("Second");
    second.set_tag("MainCamera");
    Camera& second_camera = second.add_component<Camera>();
    EXPECT_EQ(Camera::main(world), &first_camera);

    first_camera.set_enabled(false);
    EXPECT_EQ(Camera::main(world), &second_camera);
    // This switches off the node rather than the component. The untagged camera is still on, yet
    // the answer is null: there is no fallback to it.
    second.set_active(false);
    EXPECT_EQ(Camera::main(world), nullptr);
    // The first camera takes over again, so the choice has to follow the current state and not an
    // earlier answer.
    first_camera.set_enabled(true);
    EXPECT_EQ(Camera::main(world), &first_camera);
}
