/*
 * Checks the on-screen joystick from touch to reading: which touches it takes, where its ring and
 * knob go, and what direction it reports. The tests share one builder for the touch area, ring and
 * knob, then feed touches or pointer positions into the input and run a frame before reading
 * anything back. Readings are in ring radii, so 50 units from the centre of the 200-unit ring is
 * 0.5. A joystick is removed before another is made, so two never compete for the same touch.
 */
#include "Ui_Fixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/VariableJoystick.h"

using engine::AxisOptions;
using engine::JoystickType;
using engine::Object;
using engine::VariableJoystick;
using engine::Vec2;

namespace {

class JoystickTest : public UiFixture {
  protected:
    /// The round scene's joystick: a touch area over the lower half, a 200-unit ring and a 60-unit knob.
    VariableJoystick& make_joystick() {
        // Zero size with anchors from (0, 0) to (1, 0.5) makes the area exactly the lower half,
        // 1080 by 960 on the reference screen. The ring is anchored to the area's bottom centre,
        // so it rests at (540, 300).
        Object& area = element("Variable_Joystick", canvas_object,
                               {.position = {}, .size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 0.5f}});
        area.add_component<engine::Image>().color = engine::Color::clear();
        Object& ring =
            element("Background", area,
                    {.position = {0, 300}, .size = {200, 200}, .anchor_min = {0.5f, 0}, .anchor_max = {0.5f, 0}});
        Object& knob = element("Handle", ring, {.size = {60, 60}});
        auto& joystick = area.add_component<VariableJoystick>();
        joystick.background = &rect_of(ring);
        joystick.handle = &rect_of(knob);
        return joystick;
    }
};

} // namespace

TEST_F(JoystickTest, ValuesWithDeadZoneSnappingAndAxisOptions) {
    struct Case {
        Vec2 offset; ///< from where the touch began, in ring radii
        float dead_zone = 0;
        AxisOptions axes = AxisOptions::BOTH;
        bool snap_x = false;
        bool snap_y = false;
        Vec2 expected;
        float screen_scale = 1; ///< the screen against the 1080-wide reference
    };
    // Offsets past the ring keep their direction and are cut to length 1: (3, -4) has length 5 and
    // gives (0.6, -0.8). The dead zone just zeroes: length 0.5 is under 0.6 and reads 0, while 0.7
    // passes unscaled. Snapping turns an axis into -1, 0 or 1, and a weak axis beside a strong one
    // drops to 0. The dead zone wins over snapping, or the last case would give 1.
    const Case cases[] = {
        {.offset = {0, 0}, .expected = {0, 0}},
        {.offset = {0.5f, 0}, .expected = {0.5f, 0}},
        {.offset = {0.5f, 0}, .expected = {0.5f, 0}, .screen_scale = 0.5f},
        {.offset = {-0.3f, 0.4f}, .expected = {-0.3f, 0.4f}, .screen_scale = 2},
        {.offset = {2, 0}, .expected = {1, 0}},
        {.offset = {3, -4}, .expected = {0.6f, -0.8f}},
        {.offset = {0.3f, 0.4f}, .dead_zone = 0.6f, .expected = {0, 0}},
        {.offset = {0.42f, 0.56f}, .dead_zone = 0.6f, .expected = {0.42f, 0.56f}},
        {.offset = {0.6f, 0.2f}, .snap_x = true, .snap_y = true, .expected = {1, 0}},
        {.offset = {0.5f, 0.5f}, .snap_x = true, .snap_y = true, .expected = {1, 1}},
        {.offset = {-0.1f, -0.8f}, .snap_x = true, .snap_y = true, .expected = {0, -1}},
        {.offset = {-0.1f, -0.8f}, .snap_x = true, .expected = {0, -0.8f}},
        {.offset = {0.3f, 0.4f}, .axes = AxisOptions::HORIZONTAL, .expected = {0.3f, 0}},
        {.offset = {0.3f, 0.4f}, .axes = AxisOptions::VERTICAL, .expected = {0, 0.4f}},
        {.offset = {0.3f, 0.4f}, .axes = AxisOptions::HORIZONTAL, .snap_x = true, .expected = {1, 0}},
        {.offset = {0.1f, 0.0f},
         .dead_zone = 0.2f,
         .axes = AxisOptions::HORIZONTAL,
         .snap_x = true,
         .expected = {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y << " dead zone " << c.dead_zone
                                        << " scale " << c.screen_scale);
        canvas.screen_size = Vec2{1080, 1920} * c.screen_scale;
        VariableJoystick& joystick = make_joystick();
        joystick.dead_zone = c.dead_zone;
        joystick.axis_options = c.axes;
        joystick.snap_x = c.snap_x;
        joystick.snap_y = c.snap_y;
        // The start lies in the lower half at each scale used. At scale 0.5 it is (350, 250) and a
        // radius is 50 pixels, so an offset of 0.5 moves the finger 25 pixels and must still read
        // 0.5.
        const Vec2 start = Vec2{700, 500} * c.screen_scale;
        const float radius_pixels = 100 * c.screen_scale;
        input.touch_began(4, start);
        step();
        input.touch_moved(4, start + c.offset * radius_pixels);
        step();
        EXPECT_NEAR(joystick.horizontal(), c.expected.x, 1e-4f);
        EXPECT_NEAR(joystick.vertical(), c.expected.y, 1e-4f);
        EXPECT_EQ(joystick.direction(), (Vec2{joystick.horizontal(), joystick.vertical()}));
        input.touch_ended(4, start);
        step();
        EXPECT_EQ(joystick.direction(), (Vec2{0, 0}));
        world.remove(joystick.object());
    }
}

TEST_F(JoystickTest, FloatingRingAppearsUnderTheFingerAndHidesOnRelease) {
    VariableJoystick& joystick = make_joystick();
    Object& ring = joystick.background->object();
    step();
    EXPECT_FALSE(ring.active_self()) << "hidden until touched";

    input.set_pointer({300, 400}, true);
    step();
    EXPECT_TRUE(ring.active_self());
    EXPECT_TRUE(joystick.touched());
    const engine::Rect placed = rect_of(ring).screen_rect();
    EXPECT_NEAR(placed.centre().x, 300, 0.01f);
    EXPECT_NEAR(placed.centre().y, 400, 0.01f);
    input.set_pointer({300, 450}, true);
    step();
    EXPECT_NEAR(joystick.vertical(), 0.5f, 1e-5f);
    EXPECT_NEAR(rect_of(*joystick.handle->object().parent()).screen_rect().centre().y, 400, 0.01f) << "the ring stays";
    EXPECT_NEAR(joystick.handle->screen_rect().centre().y, 450, 0.01f) << "the knob follows the finger";

    input.set_pointer({300, 450}, false);
    step();
    EXPECT_FALSE(ring.active_self());
    EXPECT_FALSE(joystick.touched());
    EXPECT_EQ(joystick.direction(), (Vec2{0, 0}));
    EXPECT_EQ(joystick.handle->anchored_position, (Vec2{0, 0}));
}

TEST_F(JoystickTest, TouchesOutsideTheAreaOrOnAButtonAboveDoNotMoveIt) {
    VariableJoystick& joystick = make_joystick();
    // Added to the canvas after the joystick, so it is drawn over the area. It spans x 740..940
    // and y 360..560 and catches the second touch. The moves that follow would show up as a
    // direction if the joystick had taken either touch.
    Object& fight = element("Fight_Button", canvas_object, {.position = {300, -500}, .size = {200, 200}});
    fight.add_component<engine::Image>();
    fight.add_component<engine::Button>();
    step();
    input.touch_began(1, {540, 1500}); // upper half: outside the area
    input.touch_began(2, {840, 460});  // on the button drawn over the area
    step();
    input.touch_moved(1, {640, 1500});
    input.touch_moved(2, {940, 460});
    step();
    EXPECT_FALSE(joystick.touched());
    EXPECT_EQ(joystick.direction(), (Vec2{0, 0}));
}

TEST_F(JoystickTest, FixedAndDynamicKinds) {
    VariableJoystick& fixed = make_joystick();
    // Set before the first step, so the ring is not hidden as it is for the default kind.
    fixed.joystick_type = JoystickType::FIXED;
    step();
    Object& ring = fixed.background->object();
    EXPECT_TRUE(ring.active_self()) << "a fixed ring is always shown";
    const Vec2 centre = rect_of(ring).screen_rect().centre(); // authored at (540, 300)
    input.set_pointer(centre + Vec2{-50, 0}, true);
    step();
    EXPECT_NEAR(fixed.horizontal(), -0.5f, 1e-5f) << "a fixed ring does not jump to the finger";
    input.set_pointer(centre, false);
    step();
    world.remove(fixed.object());

    VariableJoystick& dynamic = make_joystick();
    dynamic.joystick_type = JoystickType::DYNAMIC;
    step();
    input.set_pointer({300, 300}, true);
    step();
    // The finger ends 300 units from the press point and the ring's centre stays one radius behind
    // it, so the centre moves 200 units to x 500. The reading is held at 1.
    input.set_pointer({600, 300}, true); // three radii right: the ring follows to two radii behind
    step();
    EXPECT_NEAR(dynamic.horizontal(), 1.0f, 1e-5f);
    EXPECT_NEAR(rect_of(dynamic.background->object()).screen_rect().centre().x, 500, 0.01f);
}
