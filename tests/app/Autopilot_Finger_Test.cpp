// The autopilot's finger and a player's mouse or finger take one path: the same events, made by the
// autopilot in a headless world or by SDL in the client's window, move the joystick and click the
// button the same way, frame by frame.
#include "autopilot/Autopilot_Finger.h"
#include "platform/client/Client.h"
#include "platform/client/Project_Font.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VariableJoystick.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using engine::InputEvent;
using engine::InputEventKind;
using engine::Vec2;

constexpr int WIDTH = 270; // a quarter of the reference canvas
constexpr int HEIGHT = 480;
constexpr engine::Screen SCREEN{.width = WIDTH, .height = HEIGHT};
constexpr float STICK_RADIUS = 150.0f; // reference px: the ring's half size, the finger's full reach

/// What the interface showed after one frame.
struct Seen {
    float horizontal = 0;
    float vertical = 0;
    bool touched = false;
    int clicks = 0;
};

/// The round's controls in small: the floating stick over the lower half, a button above it.
struct Controls {
    // Set by build and owned by the world; seen dereferences it, so build must have run.
    engine::VariableJoystick* joystick = nullptr;
    int clicks = 0;

    engine::RectTransform& rect(engine::World& world, const char* name, engine::Object& parent) {
        return world.create_object(name, &parent).add_component<engine::RectTransform>();
    }
    void build(engine::World& world) {
        world.create_object("Main Camera").add_component<engine::Camera>().object().set_tag("MainCamera");
        engine::Object& canvas = world.create_object("Canvas");
        canvas.add_component<engine::Canvas>();
        engine::RectTransform& area = rect(world, "Variable_Joystick", canvas);
        area.anchor_min = {0, 0};
        area.anchor_max = {1, 0};
        area.pivot = {0.5f, 0};
        area.size_delta = {0, 900};
        area.object().add_component<engine::Image>().color = engine::Color::clear();
        engine::RectTransform& ring = rect(world, "Background", area.object());
        ring.anchor_min = ring.anchor_max = {0.5f, 0};
        ring.anchored_position = {0, 350};
        ring.size_delta = {2 * STICK_RADIUS, 2 * STICK_RADIUS};
        engine::RectTransform& knob = rect(world, "Handle", ring.object());
        knob.size_delta = {100, 100};
        joystick = &area.object().add_component<engine::VariableJoystick>();
        joystick->background = &ring;
        joystick->handle = &knob;
        engine::RectTransform& button = rect(world, "Play_Button", canvas);
        button.anchored_position = {0, 600};
        button.size_delta = {300, 150};
        button.object().add_component<engine::Image>();
        button.object().add_component<engine::Button>().add_listener([this] { ++clicks; });
    }
    [[nodiscard]] Seen seen() const {
        return {joystick->horizontal(), joystick->vertical(), joystick->touched(), clicks};
    }
};

/// SCRIPT played by pushing each frame's events straight into Input, as the autopilot does headless.
std::vector<Seen> play_headless(const std::vector<std::vector<InputEvent>>& script) {
    engine::World world;
    Controls controls;
    controls.build(world);
    // No window supplies a size here, so the screen and canvas sizes are set by hand to what the
    // client is opened with. It has to follow build, which creates the canvas.
    world.system<engine::RenderSystem>().screen = SCREEN;
    for (engine::Canvas* canvas : world.system<engine::EventSystem>().canvases()) {
        canvas->screen_size = {float(WIDTH), float(HEIGHT)};
    }
    engine::Input& input = world.system<engine::Input>();
    std::vector<Seen> seen;
    for (const std::vector<InputEvent>& frame : script) {
        for (const InputEvent& event : frame) {
            input.push(event);
        }
        // A frame's events are all queued before its single step, and one reading is taken after
        // it, so seen[i] belongs to script[i].
        world.step(1.0f / 60.0f);
        seen.push_back(controls.seen());
    }
    return seen;
}

/// The window event SDL would send for EVENT (window coordinates from the top-left; fingers 0 to 1).
SDL_Event as_sdl(const InputEvent& event) {
    SDL_Event sdl{};
    const bool finger = event.source == engine::PointerSource::FINGER;
    switch (event.kind) {
    case InputEventKind::POINTER_DOWN:
        sdl.type = finger ? SDL_FINGERDOWN : SDL_MOUSEBUTTONDOWN;
        break;
    case InputEventKind::POINTER_MOVE:
        sdl.type = finger ? SDL_FINGERMOTION : SDL_MOUSEMOTION;
        break;
    case InputEventKind::POINTER_UP:
        sdl.type = finger ? SDL_FINGERUP : SDL_MOUSEBUTTONUP;
        break;
    default:
        ADD_FAILURE() << "the scripts hold pointer events only";
        break;
    }
    const int x = int(std::lround(event.position.x));
    const int y = HEIGHT - int(std::lround(event.position.y));
    if (finger) {
        sdl.tfinger.fingerId = event.finger;
        sdl.tfinger.x = event.position.x / float(WIDTH);
        sdl.tfinger.y = 1.0f - event.position.y / float(HEIGHT);
    } else if (event.kind == InputEventKind::POINTER_MOVE) {
        sdl.motion.x = x;
        sdl.motion.y = y;
    } else {
        sdl.button.button = SDL_BUTTON_LEFT;
        sdl.button.state = event.kind == InputEventKind::POINTER_DOWN ? SDL_PRESSED : SDL_RELEASED;
        sdl.button.x = x;
        sdl.button.y = y;
    }
    return sdl;
}

/// SCRIPT played as window events through an offscreen client, as a player's input arrives.
std::vector<Seen> play_in_client(const std::vector<std::vector<InputEvent>>& script) {
    engine::World world;
    engine::Client& client = world.system<engine::Client>();
    const engine::ClientResult opened =
        client.open({.offscreen = true, .width = WIDTH, .height = HEIGHT, .vsync = false, .font = project_font()});
    EXPECT_TRUE(opened.ok()) << opened.reason;
    Controls controls;
    controls.build(world);
    std::vector<Seen> seen;
    for (const std::vector<InputEvent>& frame : script) {
        for (const InputEvent& event : frame) {
            SDL_Event sdl = as_sdl(event);
            SDL_PushEvent(&sdl);
        }
        EXPECT_TRUE(client.poll_events());
        world.step(1.0f / 60.0f);
        seen.push_back(controls.seen());
    }
    return seen;
}

/// What the autopilot's finger does over a few frames: hold the stick round several ways, let go,
/// hold again, then tap the button.
std::vector<std::vector<InputEvent>> autopilot_script() {
    const std::optional<Vec2> holds[] = {std::nullopt, Vec2{1, 0},      Vec2{1, 0},   Vec2{0.6f, 0.8f},
                                         Vec2{0, -1},  std::nullopt,    std::nullopt, Vec2{-0.6f, -0.8f},
                                         Vec2{-1, 0},  Vec2{0.3f, 0.2f}};
    Autopilot_Finger finger;
    std::vector<std::vector<InputEvent>> script;
    for (const std::optional<Vec2>& hold : holds) {
        script.emplace_back();
        finger.hold_stick(SCREEN, STICK_RADIUS, hold, script.back());
    }
    script.emplace_back();
    finger.tap({WIDTH / 2.0f, HEIGHT / 2.0f + 150.0f}, script.back()); // the button, 600 reference px up
    script.resize(script.size() + 3);
    return script;
}

/// A player's mouse: a drag on the stick, then a click on the button and a press slid off it.
std::vector<std::vector<InputEvent>> mouse_script() {
    const auto mouse = [](InputEventKind kind, Vec2 at) { return InputEvent{.kind = kind, .position = at}; };
    // Frame 0 moves with no button down. The press at (135, 105) lies in the stick's area; the
    // drag then ends frame 2 about 29 pixels from it and frame 3 about 43, beyond the ring's 37.5
    // pixel radius. Frame 5 presses and releases on the button within one frame, which must still
    // click. Frames 7 and 8 press the button but release at (10, 470), outside it, which must not.
    return {{mouse(InputEventKind::POINTER_MOVE, {40, 40})},
            {mouse(InputEventKind::POINTER_DOWN, {135, 105})},
            {mouse(InputEventKind::POINTER_MOVE, {150, 110}), mouse(InputEventKind::POINTER_MOVE, {160, 120})},
            {mouse(InputEventKind::POINTER_MOVE, {100, 80})},
            {mouse(InputEventKind::POINTER_UP, {100, 80})},
            {mouse(InputEventKind::POINTER_DOWN, {135, 390}), mouse(InputEventKind::POINTER_UP, {135, 390})},
            {},
            {mouse(InputEventKind::POINTER_DOWN, {135, 390})},
            {mouse(InputEventKind::POINTER_MOVE, {10, 470}), mouse(InputEventKind::POINTER_UP, {10, 470})},
            {}};
}

} // namespace

TEST(OnePathForAFinger, TheSameEventsMoveTheStickAndClickTheButtonAlikeHeadlessAndInTheClient) {
    struct Case {
        const char* name;
        std::vector<std::vector<InputEvent>> script;
    };
    const Case cases[] = {{"the autopilot's finger", autopilot_script()}, {"a player's mouse", mouse_script()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Seen> headless = play_headless(c.script);
        const std::vector<Seen> client = play_in_client(c.script);
        // Fatal on a mismatch, because the loop below indexes both lists with the same frame
        // number.
        ASSERT_EQ(headless.size(), client.size());
        // The largest deflection seen. Without this check, a stick that stayed at rest in both
        // worlds would pass all the comparisons.
        float reach = 0;
        for (size_t frame = 0; frame < headless.size(); ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            EXPECT_NEAR(headless[frame].horizontal, client[frame].horizontal, 1e-4f);
            EXPECT_NEAR(headless[frame].vertical, client[frame].vertical, 1e-4f);
            EXPECT_EQ(headless[frame].touched, client[frame].touched);
            EXPECT_EQ(headless[frame].clicks, client[frame].clicks);
            reach = std::max(reach, std::hypot(headless[frame].horizontal, headless[frame].vertical));
        }
        EXPECT_GT(reach, 0.5f) << "the script moved the stick";
        // Checking the headless count is enough, as the loop has already compared it with the
        // client's in each frame.
        EXPECT_EQ(headless.back().clicks, 1) << "one tap on the button, one press slid off it";
        EXPECT_FALSE(headless.back().touched);
    }
}

TEST(OnePathForAFinger, TheAutopilotHoldsTheStickAsAThumbDoes) {
    const std::vector<std::vector<InputEvent>> script = autopilot_script();
    const std::vector<Seen> seen = play_headless(script);
    struct Expect {
        size_t frame;
        float horizontal;
        float vertical;
        bool touched;
    };
    const Expect expected[] = {
        {0, 0, 0, false}, {1, 0, 0, true}, // the thumb lands first, at the stick's centre
        {2, 1, 0, true},  {3, 0.6f, 0.8f, true}, {4, 0, -1, true},      {5, 0, 0, false},
        {7, 0, 0, true},  {8, -1, 0, true},      {9, 0.3f, 0.2f, true}, {10, 0, 0, false}, // lifted for the tap
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << "frame " << e.frame);
        EXPECT_NEAR(seen[e.frame].horizontal, e.horizontal, 1e-4f);
        EXPECT_NEAR(seen[e.frame].vertical, e.vertical, 1e-4f);
        EXPECT_EQ(seen[e.frame].touched, e.touched);
    }
    EXPECT_EQ(seen.back().clicks, 1);
}
