// Several fingers through the window's own touch events: the joystick stays with the finger that
// started it, a second finger presses buttons, and a pointer lifted outside the window still lets go.

#include "Client_Fixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/VariableJoystick.h"

#include <SDL2/SDL.h>

namespace {

using engine::Vec2;

/// A finger event at (X, Y) in the window's 0..1 coordinates, top-left origin (values outside: beyond the window).
void push_finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

void push_mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

class MultiTouchTest : public ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The round's layout in small: the touch area over the lower half, a button near the top.
        engine::Object& area = world.create_object("Variable_Joystick", &canvas());
        auto& area_rect = area.add_component<engine::RectTransform>();
        area_rect.anchor_min = {0, 0};
        area_rect.anchor_max = {1, 0.5f};
        area_rect.size_delta = {0, 0};
        area.add_component<engine::Image>().color = engine::Color::clear();
        engine::Object& ring = world.create_object("Background", &area);
        auto& ring_rect = ring.add_component<engine::RectTransform>();
        ring_rect.size_delta = {200, 200};
        engine::Object& knob = world.create_object("Handle", &ring);
        auto& knob_rect = knob.add_component<engine::RectTransform>();
        knob_rect.size_delta = {60, 60};
        joystick = &area.add_component<engine::VariableJoystick>();
        joystick->background = &ring_rect;
        joystick->handle = &knob_rect;

        engine::Object& button_node = world.create_object("Button", &canvas());
        auto& button_rect = button_node.add_component<engine::RectTransform>();
        button_rect.anchored_position = {0, 600};
        button_rect.size_delta = {400, 300};
        button_node.add_component<engine::Image>().color = engine::Color::white();
        button = &button_node.add_component<engine::Button>();
        button->add_listener([this] { ++clicks; });
        frame();
    }
    void frame() {
        ASSERT_TRUE(client.poll_events());
        draw();
    }
    engine::VariableJoystick* joystick = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(MultiTouchTest, TheJoystickFollowsItsOwnFingerWhileASecondOnePressesAButton) {
    push_finger(SDL_FINGERDOWN, 11, 0.5f, 0.75f);
    frame();
    ASSERT_TRUE(joystick->touched());
    const int owner = joystick->holding_pointer();
    push_finger(SDL_FINGERMOTION, 11, 0.6f, 0.75f);
    frame();
    const Vec2 steering = joystick->direction();
    ASSERT_GT(steering.x, 0.2f);

    // A second finger taps the button: a click, and the stick neither moves nor lets go.
    push_finger(SDL_FINGERDOWN, 12, 0.5f, 0.17f);
    frame();
    EXPECT_TRUE(button->is_pressed());
    push_finger(SDL_FINGERUP, 12, 0.5f, 0.17f);
    frame();
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(joystick->touched());
    EXPECT_EQ(joystick->holding_pointer(), owner);
    EXPECT_EQ(joystick->direction(), steering);

    // A third finger lands on the touch area itself, drags and lifts: still the first finger's stick.
    push_finger(SDL_FINGERDOWN, 13, 0.2f, 0.9f);
    frame();
    push_finger(SDL_FINGERMOTION, 13, 0.1f, 0.95f);
    frame();
    EXPECT_EQ(joystick->direction(), steering);
    push_finger(SDL_FINGERUP, 13, 0.1f, 0.95f);
    frame();
    EXPECT_TRUE(joystick->touched());
    EXPECT_EQ(joystick->direction(), steering);

    // The first finger still steers.
    push_finger(SDL_FINGERMOTION, 11, 0.5f, 0.68f);
    frame();
    EXPECT_NEAR(joystick->horizontal(), 0.0f, 1e-4f);
    EXPECT_GT(joystick->vertical(), 0.2f);
}

TEST_F(MultiTouchTest, APointerLiftedOutsideTheWindowStillEndsItsDrag) {
    struct Case {
        const char* name;
        bool finger;
        float x, y; ///< where it leaves and lifts, window 0..1 from the top-left
    };
    const Case cases[] = {{"finger off the right edge", true, 1.4f, 0.75f},
                          {"finger off the bottom", true, 0.5f, 1.3f},
                          {"finger off the top-left corner", true, -0.2f, -0.1f},
                          {"mouse off the left edge", false, -0.3f, 0.8f},
                          {"mouse off the bottom", false, 0.4f, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto px = [](float f, int size) { return int(f * float(size)); };
        if (c.finger) {
            push_finger(SDL_FINGERDOWN, 21, 0.5f, 0.75f);
        } else {
            push_mouse(SDL_MOUSEBUTTONDOWN, px(0.5f, WIDTH), px(0.75f, HEIGHT));
        }
        frame();
        ASSERT_TRUE(joystick->touched());
        if (c.finger) {
            push_finger(SDL_FINGERMOTION, 21, c.x, c.y);
        } else {
            push_mouse(SDL_MOUSEMOTION, px(c.x, WIDTH), px(c.y, HEIGHT));
        }
        frame();
        EXPECT_NEAR(joystick->raw_input().length(), 1.0f, 1e-3f) << "dragged beyond the ring: full tilt";
        if (c.finger) {
            push_finger(SDL_FINGERUP, 21, c.x, c.y);
        } else {
            push_mouse(SDL_MOUSEBUTTONUP, px(c.x, WIDTH), px(c.y, HEIGHT));
        }
        frame();
        EXPECT_FALSE(joystick->touched());
        EXPECT_EQ(joystick->direction(), (Vec2{0, 0}));
        frame();
    }
}

} // namespace
