// The keyboard mover: the axes walk it along its own facing, the ground test decides the jump, and
// gravity pulls it down whenever nothing on the ground layers is under its feet.
#include "crowd/PlayerMovement.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int GROUND_LAYER = 8;

class PlayerMovementTest : public ::testing::Test {
  protected:
    engine::World world{{.seed = 3}};
    engine::Object& ground = make_ground();
    engine::Object& walker = world.create_object("Walker");
    engine::Object& feet = world.create_object("Feet", &walker);
    PlayerMovement& movement = make_movement();

    engine::Object& make_ground() {
        engine::Object& box = world.create_object("Ground");
        box.layer = GROUND_LAYER;
        box.set_local_position({0, -0.5f, 0});
        box.add_component<engine::BoxCollider>(engine::BoxColliderDesc{.size = {200, 1, 200}});
        return box;
    }
    PlayerMovement& make_movement() {
        auto& controller =
            walker.add_component<engine::CharacterController>(engine::CharacterControllerDesc{.centre = {0, 1, 0}});
        feet.set_local_position({0, 0.1f, 0});
        auto& mover = walker.add_component<PlayerMovement>();
        mover.controller = controller;
        mover.groundCheck = feet;
        mover.groundMask = 1u << GROUND_LAYER;
        return mover;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.step_fixed();
        }
    }
    engine::Input& input() { return world.system<engine::Input>(); }
};

TEST_F(PlayerMovementTest, TheAxesWalkItAlongItsOwnFacing) {
    struct Case {
        const char* what;
        engine::Key key;
        float yaw_degrees;
        engine::Vec3 way; // the world direction it should walk
    };
    const Case cases[] = {
        {"D walks it to its right", engine::Key::D, 0.0f, {1, 0, 0}},
        {"W walks it forward", engine::Key::W, 0.0f, {0, 0, 1}},
        {"W turned a quarter walks along its new forward", engine::Key::W, 90.0f, {1, 0, 0}},
        {"left arrow turned a quarter walks along its new left", engine::Key::LEFT_ARROW, 90.0f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        walker.set_local_position({0, 0, 0});
        walker.set_rotation(engine::Quat::angle_axis(c.yaw_degrees, engine::Vec3::up()));
        step(30); // settle on the ground, axes back at rest
        const engine::Vec3 from = walker.position();
        input().set_key(c.key, true);
        step(60); // the axis needs a third of a second to reach full deflection
        input().set_key(c.key, false);
        step(30);
        const engine::Vec3 moved = walker.position() - from;
        const float along = moved.x * c.way.x + moved.z * c.way.z;
        // One second held: 12 units at full deflection, less the ramp up and plus the ramp down.
        EXPECT_GT(along, 10.0f) << c.what;
        EXPECT_LT(along, 13.0f) << c.what;
        EXPECT_LT(std::fabs(moved.x * c.way.z - moved.z * c.way.x), 0.05f) << c.what << ": no sideways drift";
        EXPECT_NEAR(walker.position().y, 0.0f, 0.05f) << c.what << ": stays on the ground";
    }
}

TEST_F(PlayerMovementTest, ItJumpsOnlyFromTheGroundAndFallsBack) {
    step(30);
    ASSERT_NEAR(walker.position().y, 0.0f, 0.05f);
    auto press_jump = [&] {
        input().set_key(engine::Key::SPACE, true);
        step();
        input().set_key(engine::Key::SPACE, false);
    };
    press_jump();
    float highest = 0.0f;
    int landed_after = -1;
    for (int frame = 1; frame <= 120 && landed_after < 0; ++frame) {
        if (frame == 20) {
            press_jump(); // in mid-air, rising: must add nothing
        } else {
            step();
        }
        highest = std::max(highest, walker.position().y);
        if (frame > 5 && walker.position().y < 0.01f) {
            landed_after = frame;
        }
    }
    // Jump speed sqrt(2 * 2 * 10) = 6.32 units a second under gravity 10: 2 units high, 1.26 s aloft.
    EXPECT_NEAR(highest, 2.0f, 0.25f);
    EXPECT_NEAR(landed_after, 76, 6) << "back on the ground after one jump's flight";
}

TEST_F(PlayerMovementTest, GroundOffTheMaskDoesNotCountSoItCannotJump) {
    movement.groundMask = 1u << (GROUND_LAYER + 1);
    step(30);
    input().set_key(engine::Key::SPACE, true);
    step();
    input().set_key(engine::Key::SPACE, false);
    float highest = -1.0f;
    for (int i = 0; i < 30; ++i) {
        step();
        highest = std::max(highest, walker.position().y);
    }
    EXPECT_LT(highest, 0.05f) << "the controller still stands on the box, but the ground test never passed";
}

} // namespace
