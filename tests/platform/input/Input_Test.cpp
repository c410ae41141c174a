#include "platform/input/Input.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

namespace {

class InputTest : public ::testing::Test {
  protected:
    void step() { world.step(1.0f / 60.0f); }
    engine::World world;
    Input& input = world.system<Input>();
};

} // namespace

TEST_F(InputTest, AxesFollowBothWasdAndArrows) {
    struct Case {
        std::vector<Key> held;
        float horizontal;
        float vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::D}, 1, 0},
        {{Key::RIGHT_ARROW}, 1, 0},
        {{Key::A}, -1, 0},
        {{Key::LEFT_ARROW}, -1, 0},
        {{Key::W}, 0, 1},
        {{Key::UP_ARROW}, 0, 1},
        {{Key::S}, 0, -1},
        {{Key::DOWN_ARROW}, 0, -1},
        {{Key::A, Key::D}, 0, 0},
        {{Key::D, Key::RIGHT_ARROW, Key::S}, 1, -1},
        {{Key::LEFT_ARROW, Key::UP_ARROW}, -1, 1},
    };
    for (const Case& c : cases) {
        engine::World fresh;
        Input& in = fresh.system<Input>();
        for (Key key : c.held) {
            in.set_key(key, true);
        }
        fresh.step(1.0f / 60.0f);
        SCOPED_TRACE(testing::Message() << "case with " << c.held.size() << " keys, h " << c.horizontal);
        EXPECT_EQ(in.get_axis_raw("Horizontal"), c.horizontal);
        EXPECT_EQ(in.get_axis_raw("Vertical"), c.vertical);
        for (int frame = 0; frame < 30; ++frame) {
            fresh.step(1.0f / 60.0f);
        }
        EXPECT_EQ(in.get_axis("Horizontal"), c.horizontal) << "smoothed value settles on the raw value";
        EXPECT_EQ(in.get_axis("Vertical"), c.vertical);
    }
}

TEST_F(InputTest, SmoothedAxisRampsWithRealTimeAndSnapsOnReversal) {
    world.time().time_scale = 0.0f; // a paused game still reads its axes
    input.set_key(Key::D, true);
    step();
    EXPECT_NEAR(input.get_axis("Horizontal"), Input::SENSITIVITY / 60.0f, 1e-5f);
    for (int frame = 0; frame < 60; ++frame) {
        step();
    }
    EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 1.0f);
    input.set_key(Key::D, false);
    input.set_key(Key::A, true);
    step();
    EXPECT_NEAR(input.get_axis("Horizontal"), -Input::SENSITIVITY / 60.0f, 1e-5f) << "reversal restarts from 0";
    input.set_key(Key::A, false);
    step();
    EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 0.0f);
}

TEST_F(InputTest, JumpEdgesLastOneFrame) {
    input.set_key(Key::SPACE, true);
    step();
    EXPECT_TRUE(input.get_button("Jump"));
    EXPECT_TRUE(input.get_button_down("Jump"));
    EXPECT_FALSE(input.get_button_up("Jump"));
    step();
    EXPECT_TRUE(input.get_button("Jump"));
    EXPECT_FALSE(input.get_button_down("Jump")) << "down only in the frame of the press";
    input.set_key(Key::SPACE, false);
    step();
    EXPECT_FALSE(input.get_button("Jump"));
    EXPECT_TRUE(input.get_button_up("Jump"));
    step();
    EXPECT_FALSE(input.get_button_up("Jump"));
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreBothSeen) {
    input.set_key(Key::SPACE, true);
    input.set_key(Key::SPACE, false);
    input.set_key(Key::W, true); // fed after the release: must not overtake it
    step();
    EXPECT_TRUE(input.get_button_down("Jump"));
    EXPECT_TRUE(input.get_button("Jump"));
    EXPECT_FALSE(input.get_key(Key::W));
    step();
    EXPECT_TRUE(input.get_button_up("Jump"));
    EXPECT_FALSE(input.get_button("Jump"));
    EXPECT_TRUE(input.get_key_down(Key::W));

    input.set_pointer({10, 20}, true);
    input.set_pointer({12, 22}, false);
    step();
    EXPECT_TRUE(input.pointer_pressed());
    EXPECT_TRUE(input.pointer_held());
    EXPECT_EQ(input.pointer_position(), (Vec2{10, 20}));
    step();
    EXPECT_TRUE(input.pointer_released());
    EXPECT_FALSE(input.pointer_pressed());
    EXPECT_EQ(input.pointer_position(), (Vec2{12, 22}));
    step();
    EXPECT_FALSE(input.pointer_released());
}

TEST_F(InputTest, FedEventsWaitForTheStartOfTheNextFrame) {
    input.set_key(Key::SPACE, true);
    EXPECT_FALSE(input.get_button("Jump")) << "nothing changes before the frame starts";
    step();
    EXPECT_TRUE(input.get_button_down("Jump"));
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    input.touch_began(7, {100, 200});
    step();
    ASSERT_EQ(input.touch_count(), 1u);
    EXPECT_TRUE(input.primary_pointer_held());
    EXPECT_FALSE(input.pointer_held()) << "touches do not drive the mouse pointer";
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::BEGAN);
    step();
    EXPECT_EQ(input.find_touch(7)->phase, TouchPhase::STATIONARY);
    input.touch_moved(7, {110, 200});
    input.touch_moved(7, {130, 205});
    step();
    EXPECT_EQ(input.find_touch(7)->phase, TouchPhase::MOVED);
    EXPECT_EQ(input.find_touch(7)->position, (Vec2{130, 205}));
    EXPECT_EQ(input.find_touch(7)->delta, (Vec2{30, 5}));
    input.touch_ended(7, {130, 205});
    step();
    EXPECT_EQ(input.find_touch(7)->phase, TouchPhase::ENDED);
    EXPECT_FALSE(input.primary_pointer_held());
    step();
    EXPECT_EQ(input.touch_count(), 0u);

    input.touch_began(3, {5, 5});
    input.touch_ended(3, {6, 6});
    step();
    EXPECT_EQ(input.find_touch(3)->phase, TouchPhase::BEGAN) << "a tap within one frame still begins";
    step();
    EXPECT_EQ(input.find_touch(3)->phase, TouchPhase::ENDED);
}

TEST_F(InputTest, UnknownNamesWarnOnceAndReadZero) {
    engine::LogCapture capture;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(input.get_axis("Fire1"), 0.0f);
        EXPECT_FALSE(input.get_button_down("Fire1"));
        step();
    }
    EXPECT_EQ(capture.count(engine::LogLevel::WARNING, "Fire1"), 1);
    input.touch_moved(99, {1, 1});
    step();
    EXPECT_EQ(capture.count(engine::LogLevel::WARNING, "touch 99"), 1);
    EXPECT_EQ(input.touch_count(), 0u);
}

TEST_F(InputTest, ReleaseAllLiftsEverythingNextFrame) {
    input.set_key(Key::D, true);
    input.set_pointer({1, 1}, true);
    input.touch_began(1, {2, 2});
    step();
    input.release_all();
    step();
    EXPECT_TRUE(input.get_key_up(Key::D));
    EXPECT_TRUE(input.pointer_released());
    EXPECT_EQ(input.find_touch(1)->phase, TouchPhase::ENDED);
}
