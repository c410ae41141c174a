/*
 * Drives the Input system with fed events and checks what game code reads from it frame by frame.
 * Keys, pointer and touches go in through setters or as device events through push. They wait in a
 * queue until the next world step, which applies them and moves edges and touch phases on, so a
 * test feeds, steps and then reads. When a press and its release arrive together, the release is
 * held back to the following frame so that game code sees both. Smoothed axes ramp with real time,
 * and warnings are counted with a LogCapture.
 */
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

namespace {

class InputTest : public ::testing::Test {
  protected:
    // One frame at 60 per second; queued events take effect only here.
    void step() { world.step(1.0f / 60.0f); }
    engine::World world;
    // Initialised from world, so it has to stay declared after it.
    Input& input = world.system<Input>();
};

} // namespace

TEST_F(InputTest, AxesFollowBothWasdAndArrows) {
    struct Case {
        std::vector<Key> held;
        float horizontal;
        float vertical;
    };
    // Opposite keys cancel to 0, and two keys for the same direction still give 1, not 2.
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
        // A world of its own for each case, so no key held in one case leaks into the next.
        engine::World fresh;
        Input& in = fresh.system<Input>();
        for (Key key : c.held) {
            in.set_key(key, true);
        }
        fresh.step(1.0f / 60.0f);
        SCOPED_TRACE(testing::Message() << "case with " << c.held.size() << " keys, h " << c.horizontal);
        EXPECT_EQ(in.get_axis_raw("Horizontal"), c.horizontal);
        EXPECT_EQ(in.get_axis_raw("Vertical"), c.vertical);
        // The raw axis is right after one step, while the smoothed one gets another 30 frames,
        // half a second, to ramp up to exactly the same value.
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
    // One frame's ramp from 0 is the sensitivity per second times 1/60 s, although game time
    // stands still.
    EXPECT_NEAR(input.get_axis("Horizontal"), Input::SENSITIVITY / 60.0f, 1e-5f);
    for (int frame = 0; frame < 60; ++frame) {
        step();
    }
    EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 1.0f);
    // Both changes land in one frame, so the axis goes straight from full right to a left input.
    // Without the snap it would only come down a little from 1; with it, the ramp starts again at
    // 0 and reads one frame's worth of left.
    input.set_key(Key::D, false);
    input.set_key(Key::A, true);
    step();
    EXPECT_NEAR(input.get_axis("Horizontal"), -Input::SENSITIVITY / 60.0f, 1e-5f) << "reversal restarts from 0";
    input.set_key(Key::A, false);
    step();
    // The value was a single frame's ramp away from 0 and is back there one frame after the
    // release.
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

// A release that follows its press in the same batch waits for the next frame, and so does what
// was fed after it, which keeps the events in order. In the first frame Space is down and W is not
// yet; in the second Space goes up and W goes down.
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

    // The pointer follows the same rule, and its position waits with the release: (10, 20) in the
    // frame of the press, (12, 22) in the next.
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
    // ASSERT rather than EXPECT, since touches()[0] is read below.
    ASSERT_EQ(input.touch_count(), 1u);
    EXPECT_TRUE(input.primary_pointer_held());
    EXPECT_FALSE(input.pointer_held()) << "touches do not drive the mouse pointer";
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::BEGAN);
    step();
    EXPECT_EQ(input.find_touch(7)->phase, TouchPhase::STATIONARY);
    // Two moves in one frame leave the later position. The delta is taken from the previous
    // frame's position, not from the first move: (130, 205) minus (100, 200) is (30, 5).
    input.touch_moved(7, {110, 200});
    input.touch_moved(7, {130, 205});
    step();
    EXPECT_EQ(input.find_touch(7)->phase, TouchPhase::MOVED);
    EXPECT_EQ(input.find_touch(7)->position, (Vec2{130, 205}));
    EXPECT_EQ(input.find_touch(7)->delta, (Vec2{30, 5}));
    input.touch_ended(7, {130, 205});
    step();
    // An ended touch stays listed for one frame, so that game code can see the phase, and is gone
    // after the next step.
    EXPECT_EQ(input.find_touch(7)->phase, TouchPhase::ENDED);
    // An ended touch no longer counts as held, even while it is still listed.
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
    // The axis was read by the wrong name in three frames, but the warning comes once for that
    // name.
    EXPECT_EQ(capture.count(engine::LogItem::INPUT_NO_AXIS, "Fire1"), 1);
    // No touch 99 has begun, so the move is reported and creates no touch.
    input.touch_moved(99, {1, 1});
    step();
    EXPECT_EQ(capture.count(engine::LogItem::INPUT_TOUCH_NOT_DOWN, "touch 99"), 1);
    EXPECT_EQ(input.touch_count(), 0u);
}

TEST_F(InputTest, ReleaseAllLiftsEverythingNextFrame) {
    input.set_key(Key::D, true);
    input.set_pointer({1, 1}, true);
    input.touch_began(1, {2, 2});
    step();
    // The releases show up as ordinary up edges and ended phases after the next step, so game code
    // needs no special case for them.
    input.release_all();
    step();
    EXPECT_TRUE(input.get_key_up(Key::D));
    EXPECT_TRUE(input.pointer_released());
    EXPECT_EQ(input.find_touch(1)->phase, TouchPhase::ENDED);
}

// ---- device events: the one path of the client and the autopilot

namespace {

using engine::InputEvent;
using engine::InputEventKind;
using engine::PointerSource;

InputEvent mouse(InputEventKind kind, Vec2 at) {
    return {.kind = kind, .source = PointerSource::MOUSE, .position = at};
}
// The id is the device's own and may be any number; the touch id that game code reads is assigned
// by Input.
InputEvent finger(InputEventKind kind, int64_t id, Vec2 at) {
    return {.kind = kind, .source = PointerSource::FINGER, .finger = id, .position = at};
}
constexpr InputEventKind DOWN = InputEventKind::POINTER_DOWN;
constexpr InputEventKind MOVE = InputEventKind::POINTER_MOVE;
constexpr InputEventKind UP = InputEventKind::POINTER_UP;

// The expected state of one touch, compared field by field with what Input reports.
struct TouchSeen {
    int id;
    Vec2 position;
    TouchPhase phase;
    Vec2 delta;
};

struct DeviceCase {
    const char* name;
    std::vector<std::vector<InputEvent>> frames; ///< events pushed before each frame
    std::vector<TouchSeen> touches;              ///< after the last frame, in the order they began
    Vec2 pointer;                                ///< the pointer's position after the last frame
};

} // namespace

TEST_F(InputTest, DeviceEventsBecomeTouchesTheSameWayForEveryDevice) {
    // Each inner list is one frame's events, and an empty list is a frame without any, such as the
    // second frame of the click, in which its release shows. In the case where a new finger takes
    // the next number, finger 900 becomes touch 1 and finger 7 touch 2. Finger 900 lifts in the
    // second frame, but 7 is still down, so finger 8 gets 3 instead of the freed 1. Fingers leave
    // the pointer at (0, 0), since only the mouse moves it.
    const DeviceCase cases[] = {
        {"a hovering mouse moves only the pointer", {{mouse(MOVE, {5, 6})}, {mouse(MOVE, {7, 8})}}, {}, {7, 8}},
        {"the mouse's button is touch 0", {{mouse(DOWN, {10, 10})}}, {{0, {10, 10}, TouchPhase::BEGAN, {}}}, {10, 10}},
        {"a mouse drag moves touch 0; moves in a row keep the latest",
         {{mouse(DOWN, {10, 10})}, {mouse(MOVE, {20, 10}), mouse(MOVE, {30, 15})}},
         {{0, {30, 15}, TouchPhase::MOVED, {20, 5}}},
         {30, 15}},
        {"a second press of a held mouse button is ignored",
         {{mouse(DOWN, {10, 10}), mouse(DOWN, {50, 50})}},
         {{0, {10, 10}, TouchPhase::BEGAN, {}}},
         {10, 10}},
        {"a release without a press is ignored", {{mouse(UP, {5, 5})}}, {}, {0, 0}},
        {"a click within one frame is seen over two",
         {{mouse(DOWN, {4, 4}), mouse(UP, {4, 4})}, {}},
         {{0, {4, 4}, TouchPhase::ENDED, {}}},
         {4, 4}},
        {"fingers are touches 1 and up in the order they went down",
         {{finger(DOWN, 900, {1, 1}), finger(DOWN, 7, {2, 2})}},
         {{1, {1, 1}, TouchPhase::BEGAN, {}}, {2, {2, 2}, TouchPhase::BEGAN, {}}},
         {0, 0}},
        {"the numbering restarts once no finger is down",
         {{finger(DOWN, 900, {1, 1})}, {finger(UP, 900, {1, 1})}, {finger(DOWN, 7, {3, 3})}},
         {{1, {3, 3}, TouchPhase::BEGAN, {}}},
         {0, 0}},
        {"while a finger is down a new one takes the next number",
         {{finger(DOWN, 900, {1, 1})}, {finger(DOWN, 7, {2, 2}), finger(UP, 900, {1, 1})}, {finger(DOWN, 8, {3, 3})}},
         {{2, {2, 2}, TouchPhase::STATIONARY, {}}, {3, {3, 3}, TouchPhase::BEGAN, {}}},
         {0, 0}},
        {"a finger that never went down neither moves nor lifts",
         {{finger(MOVE, 9, {3, 3}), finger(UP, 9, {3, 3})}},
         {},
         {0, 0}},
        {"the mouse and a finger at once",
         {{mouse(DOWN, {10, 10}), finger(DOWN, 5, {20, 20})}, {finger(MOVE, 5, {25, 20}), mouse(MOVE, {12, 10})}},
         {{0, {12, 10}, TouchPhase::MOVED, {2, 0}}, {1, {25, 20}, TouchPhase::MOVED, {5, 0}}},
         {12, 10}},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        // Touch numbering and the pointer position carry over between frames, so each case starts
        // in a new world.
        engine::World fresh;
        Input& in = fresh.system<Input>();
        for (const std::vector<InputEvent>& frame : c.frames) {
            for (const InputEvent& event : frame) {
                in.push(event);
            }
            fresh.step(1.0f / 60.0f);
        }
        // Stops here if the counts differ, because the loop below indexes touches() by the
        // expected list.
        ASSERT_EQ(in.touch_count(), c.touches.size());
        for (size_t i = 0; i < c.touches.size(); ++i) {
            const engine::Touch& touch = in.touches()[i];
            EXPECT_EQ(touch.id, c.touches[i].id);
            EXPECT_EQ(touch.position, c.touches[i].position);
            EXPECT_EQ(touch.phase, c.touches[i].phase);
            EXPECT_EQ(touch.delta, c.touches[i].delta);
        }
        EXPECT_EQ(in.pointer_position(), c.pointer);
        EXPECT_FALSE(in.pointer_held()) << "a device never holds the pointer's own button";
        EXPECT_EQ(capture.count(engine::LogLevel::WARNING), 0) << "ignored events are ignored quietly";
    }
}

TEST_F(InputTest, AFloodOfMovesInOneFrameKeepsTheLatestPositionWithinTheQueue) {
    engine::LogCapture capture;
    input.push(finger(DOWN, 1, {0, 0}));
    input.push(mouse(DOWN, {0, 0}));
    step();
    // Six times MAX_PENDING moves in all, far more than the queue's limit, so they have to be
    // merged while they wait. The two sources alternate, so merging only with the last queued
    // event would not do: each move has to replace the earlier one of its own finger or mouse.
    for (int i = 1; i <= int(3 * Input::MAX_PENDING); ++i) {
        input.push(finger(MOVE, 1, {float(i), 0}));
        input.push(mouse(MOVE, {0, float(i)}));
    }
    // The lift brings its own position, which wins over the last merged move. A touch that began
    // in an earlier frame can move and end in the same one.
    input.push(finger(UP, 1, {-1, -1}));
    step();
    EXPECT_EQ(capture.count(engine::LogLevel::WARNING), 0) << "no event was dropped";
    EXPECT_EQ(input.find_touch(1)->position, (Vec2{-1, -1}));
    EXPECT_EQ(input.find_touch(1)->phase, TouchPhase::ENDED);
    // The mouse button was not released, so its touch and the pointer both rest at the last move
    // fed.
    EXPECT_EQ(input.find_touch(0)->position, (Vec2{0, float(3 * Input::MAX_PENDING)}));
    EXPECT_EQ(input.pointer_position(), (Vec2{0, float(3 * Input::MAX_PENDING)}));
}

TEST_F(InputTest, KeyEventsAndALostFocusAndTheFreshPressAfterIt) {
    engine::LogCapture capture;
    input.push({.kind = InputEventKind::KEY_DOWN, .key = Key::D});
    input.push(mouse(DOWN, {1, 1}));
    input.push(finger(DOWN, 42, {2, 2}));
    step();
    EXPECT_TRUE(input.get_key_down(Key::D));
    EXPECT_EQ(input.get_axis_raw("Horizontal"), 1.0f);
    // Losing focus lets go of keys, mouse and fingers together; the ended phases show in the next
    // frame.
    input.push({.kind = InputEventKind::FOCUS_LOST});
    step();
    EXPECT_TRUE(input.get_key_up(Key::D));
    EXPECT_EQ(input.find_touch(0)->phase, TouchPhase::ENDED);
    EXPECT_EQ(input.find_touch(1)->phase, TouchPhase::ENDED);
    input.push(mouse(UP, {1, 1}));        // the release that the lost focus swallowed
    input.push(finger(MOVE, 42, {3, 3})); // a finger from before the loss
    // This press would be ignored as a second one if the mouse still counted as held from before
    // the loss.
    input.push(mouse(DOWN, {5, 5}));
    step();
    // Only the mouse's new touch is left: the two ended ones have expired, and the late finger
    // move did not bring its touch back.
    ASSERT_EQ(input.touch_count(), 1u);
    EXPECT_EQ(input.touches()[0].id, Input::MOUSE_TOUCH);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::BEGAN) << "the mouse's next press is a new one";
    EXPECT_EQ(input.touches()[0].position, (Vec2{5, 5}));
    EXPECT_EQ(capture.count(engine::LogLevel::WARNING), 0) << "what the loss let go of is not let go again";
}
