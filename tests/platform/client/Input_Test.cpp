// Window events reach the game: the mouse as touch 0 (one click per click), keys as axes and "Jump".

#include "Client_Fixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

#include <SDL2/SDL.h>

namespace {

// This only posts the event to SDL's queue: the game sees it when poll_events runs, which frame()
// does before the step, so a press acts within the same frame.
void push_mouse_button(bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// Only the keycode is filled in; the scancode stays zero. The zeroed repeat field makes this a
// fresh press, not a key repeat.
void push_key(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

class ClientInputTest : public ClientTest {
  protected:
    void frame() {
        ASSERT_TRUE(client.poll_events());
        draw();
    }
    engine::Input& input = world.system<engine::Input>();
};

TEST_F(ClientInputTest, MouseClickOnAButtonClicksItOnceAndShowsThePressedLook) {
    engine::Object& node = world.create_object("Button", &canvas());
    auto& rect = node.add_component<engine::RectTransform>();
    rect.size_delta = {400, 400};
    node.add_component<engine::Image>().color = engine::Color::white();
    auto& button = node.add_component<engine::Button>();
    button.pressed_color = {0.5f, 0.5f, 0.5f, 1.0f};
    int clicks = 0;
    button.add_listener([&clicks] { ++clicks; });
    frame();
    const int released = centre()[0];

    push_mouse_button(true, WIDTH / 2, HEIGHT / 2);
    frame();
    EXPECT_TRUE(button.is_pressed());
    ASSERT_NE(input.find_touch(0), nullptr);
    EXPECT_EQ(input.find_touch(0)->position, (engine::Vec2{WIDTH / 2.0f, HEIGHT / 2.0f}));
    frame(); // the pressed look is drawn once the press is applied
    // The pressed colour of 0.5 halves the white button, so a baseline of 255 would give about
    // 127.
    EXPECT_NEAR(centre()[0], released / 2, 10);

    push_mouse_button(false, WIDTH / 2, HEIGHT / 2);
    frame();
    frame();
    // The press was held over two frames and two more ran after the release, yet the listener may
    // be called only once.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.is_pressed());
    EXPECT_EQ(centre()[0], released);
}

TEST_F(ClientInputTest, KeysDriveTheAxesAndJump) {
    struct KeyCase {
        SDL_Keycode key;
        const char* input;
        float raw;
    };
    const KeyCase cases[] = {{SDLK_d, "Horizontal", 1.0f},
                             {SDLK_LEFT, "Horizontal", -1.0f},
                             {SDLK_w, "Vertical", 1.0f},
                             {SDLK_DOWN, "Vertical", -1.0f},
                             {SDLK_SPACE, "Jump", 1.0f}};
    for (const KeyCase& c : cases) {
        push_key(c.key, true);
        frame();
        EXPECT_EQ(input.get_axis_raw(c.input), c.raw) << c.input;
        // A key that drives an axis also counts as a held button of that name, whichever its sign:
        // the left arrow reads -1 and still gives true.
        EXPECT_TRUE(input.get_button(c.input)) << c.input;
        // Each key is let go before the next case, because D and the left arrow drive the same
        // axis in opposite directions.
        push_key(c.key, false);
        frame();
        EXPECT_EQ(input.get_axis_raw(c.input), 0.0f) << c.input;
    }
}

TEST_F(ClientInputTest, WindowCloseRequestEndsTheLoop) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    // Polled directly, since frame() asserts that poll_events returns true and here false is the
    // expected answer.
    EXPECT_FALSE(client.poll_events());
}

} // namespace
