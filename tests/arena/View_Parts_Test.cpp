/*
 * Checks three small view components by stepping a world at its fixed rate and reading the result
 * from the scene. One casts a ray from the camera and removes see-through bodies, one circles the
 * camera round a target, and one spins and bobs an ornament through tweens. Components that read
 * their settings on waking are added to an inactive node and activated once these are set.
 */
#include "arena/Camera_Rotate.h"
#include "arena/Camera_Transparent.h"
#include "arena/Object_Rotations.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

class ViewParts : public ::testing::Test {
  protected:
    engine::World world{{.seed = 4}};

    void step_seconds(double seconds) {
        // The added half rounds to the nearest whole number of frames, so a quotient just below a
        // whole number does not lose a frame to the cast.
        const int frames = static_cast<int>(seconds / world.time().fixed_step + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.step_fixed();
        }
    }
};

} // namespace

TEST_F(ViewParts, TheClearingRayRemovesOnlyWhatItsBodyMarksAsSeeThrough) {
    engine::Object& camera = world.create_object("Camera");
    camera.add_component<Camera_Transparent>();
    struct Case {
        const char* what;
        float z;
        int collider_layer;
        int body_layer; // -1: no body above the collider
        bool removed;
    };
    const Case cases[] = {
        {"a collider on layer 0 under a see-through body", 5, engine::LAYER_DEFAULT, engine::LAYER_TRANSPARENT_FX,
         true},
        {"a collider on layer 0 under a plain body", 10, engine::LAYER_DEFAULT, engine::LAYER_DEFAULT, false},
        {"a see-through collider, which the ray does not see", 15, engine::LAYER_TRANSPARENT_FX, -1, false},
        {"a plain collider without a body", 20, engine::LAYER_DEFAULT, -1, false},
        {"a see-through body beyond the ray's 100 units", 120, engine::LAYER_DEFAULT, engine::LAYER_TRANSPARENT_FX,
         false},
    };
    // These references turn empty when their object is removed, so the outcome can be read after
    // the steps without touching a removed object.
    std::vector<engine::Ref<engine::Object>> marked;
    for (const Case& c : cases) {
        engine::Object* holder = nullptr;
        if (c.body_layer >= 0) {
            holder = &world.create_object("Body");
            holder->layer = c.body_layer;
            holder->set_position({0, 0, c.z});
            // Kinematic, so gravity does not pull the body out of the ray's path while the world
            // steps.
            holder->add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
        }
        engine::Object& shape = world.create_object("Shape", holder);
        shape.layer = c.collider_layer;
        shape.set_position({0, 0, c.z});
        shape.add_component<engine::SphereCollider>(engine::SphereColliderDesc{.radius = 1});
        // Where there is a body, its object is the one watched, because the body's layer decides
        // and the body is what gets removed.
        marked.emplace_back(holder != nullptr ? holder : &shape);
    }
    world.step_fixed();
    world.step_fixed();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(!marked[i], cases[i].removed) << cases[i].what;
    }
}

TEST_F(ViewParts, TheShowcaseCameraCirclesItsTargetFacingIt) {
    engine::Object& centre = world.create_object("Showcase");
    centre.set_position({2, 0, 3});
    engine::Object& camera = world.create_object("Camera");
    camera.set_active(false);
    // Ten units from the target along z, which sets the radius of the circle and makes +z the
    // expected first view direction.
    camera.set_position({2, 0, -7});
    camera.add_component<Camera_Rotate>().target = centre;
    camera.set_active(true);
    EXPECT_NEAR(camera.forward().dot(engine::Vec3{0, 0, 1}), 1.0f, 1e-5f) << "looks at the target at creation";
    step_seconds(1.0);
    const engine::Vec3 from_centre = camera.position() - centre.position();
    // Ten units a second along the tangent of a ten-unit circle: about one radian in a second.
    const float swept = std::atan2(from_centre.x, -from_centre.z);
    EXPECT_NEAR(std::abs(swept), 1.0f, 0.05f);
    // A straight step along the tangent ends slightly outside the circle, so the distance may
    // drift a little.
    EXPECT_NEAR(from_centre.length(), 10.0f, 0.2f);
    EXPECT_NEAR(camera.forward().dot(from_centre.normalized() * -1.0f), 1.0f, 1e-3f) << "faces the target";
    centre.set_position({50, 0, 50});
    // The start point is the target's position stored on waking; moving the target afterwards does
    // not change it.
    EXPECT_EQ(camera.get_component<Camera_Rotate>()->Start_Point(), (engine::Vec3{2, 0, 3}));
}

TEST_F(ViewParts, ADecorationSpinsOnceEveryTwoSecondsAndBobsAQuarterUnitWithoutStacking) {
    engine::Object& ornament = world.create_object("Ornament");
    ornament.set_position({1, 2, 3});
    ornament.add_component<Object_Rotations>();
    world.step_fixed(); // the first requests
    step_seconds(1.0);
    // One second is half of the two-second bob, so the height is at its peak, 2 + 0.25. The spin
    // covers 180° a second: half a turn here, a full turn at two seconds and 90° at two and a
    // half.
    EXPECT_NEAR(ornament.position().y, 2.25f, 0.02f) << "at the top of the bob";
    EXPECT_NEAR(engine::angle_between(ornament.rotation(), engine::Quat::identity()), 180.0f, 3.5f)
        << "within one frame of turn";
    step_seconds(1.0);
    EXPECT_NEAR(ornament.position().y, 2.0f, 0.02f) << "back down";
    EXPECT_NEAR(engine::angle_between(ornament.rotation(), engine::Quat::identity()), 0.0f, 3.5f) << "a full turn";
    step_seconds(0.5);
    EXPECT_NEAR(engine::angle_between(ornament.rotation(), engine::Quat::identity()), 90.0f, 3.5f)
        << "the next turn goes on at the same speed";
    EXPECT_EQ(world.system<engine::Tweens>().count(), 2u) << "one spin and one bob, re-requested, never stacked";
    // The bob moves y and leaves x alone.
    EXPECT_FLOAT_EQ(ornament.position().x, 1.0f);
}
