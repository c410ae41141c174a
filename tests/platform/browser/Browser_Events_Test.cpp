// The page's events in the engine's terms: keys by their place on the keyboard, positions from the
// canvas's CSS pixels to drawing pixels from the bottom-left, each touch its own finger, the mouse's
// primary button only.

#include "platform/browser/BrowserEvents.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using engine::InputEventKind;
using engine::Key;

// Checks the functions that turn a browser's key codes, mouse buttons, touches and CSS positions
// into engine input. Each test feeds plain values, mostly from a table, straight into these
// functions and compares what they return, so no page or canvas is needed. An empty optional is
// how a key code or button press that the engine does not take is reported, and callers must test
// for it before using the result.
TEST(BrowserEvents, KeysAreReadByTheirPlaceOnTheKeyboard) {
    struct Case {
        const char* code;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"ArrowLeft", Key::LEFT_ARROW},
        {"ArrowRight", Key::RIGHT_ARROW},
        {"ArrowUp", Key::UP_ARROW},
        {"ArrowDown", Key::DOWN_ARROW},
        {"KeyA", Key::A},
        {"KeyD", Key::D},
        {"KeyW", Key::W},
        {"KeyS", Key::S},
        {"Space", Key::SPACE},
        {"Enter", Key::ENTER},
        {"NumpadEnter", Key::ENTER},
        {"Escape", Key::ESCAPE},
        {"KeyZ", std::nullopt},
        {"F5", std::nullopt},
        {"", std::nullopt},
        {"keyw", std::nullopt}, // codes are exact: what a browser sends, not a letter typed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::key_of_code(c.code), c.key) << c.code;
    }
}

TEST(BrowserEvents, CssPixelsBecomeDrawingPixelsFromTheBottomLeft) {
    struct Case {
        const char* what;
        engine::PageScale scale;
        double css_x, css_y;
        engine::Vec2 pixel;
    };
    // A scale holds the x factor, the y factor and the drawing height. Y is scaled first and then
    // flipped: 200 CSS pixels down a 960-pixel drawing gives 960 - 200 = 760, and the uneven
    // canvas gives 900 - 100 * 1.5 = 750.
    const Case cases[] = {
        {"one pixel per CSS pixel", {1.0, 1.0, 960}, 100.0, 200.0, {100.0f, 760.0f}},
        {"a phone at devicePixelRatio 3", {3.0, 3.0, 2340}, 120.0, 0.0, {360.0f, 2340.0f}},
        {"the bottom edge", {2.0, 2.0, 1600}, 0.0, 800.0, {0.0f, 0.0f}},
        {"a canvas stretched unevenly", {2.0, 1.5, 900}, 10.0, 100.0, {20.0f, 750.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Vec2 pixel = engine::page_pixel(c.css_x, c.css_y, c.scale);
        EXPECT_FLOAT_EQ(pixel.x, c.pixel.x);
        EXPECT_FLOAT_EQ(pixel.y, c.pixel.y);
    }
}

TEST(BrowserEvents, EachTouchIsItsOwnFingerAndOnlyThePrimaryButtonPresses) {
    const engine::PageScale scale{2.0, 2.0, 1000};
    const engine::InputEvent first = engine::touch_event(InputEventKind::POINTER_DOWN, 7, 10.0, 20.0, scale);
    const engine::InputEvent second = engine::touch_event(InputEventKind::POINTER_MOVE, 8, 30.0, 40.0, scale);
    EXPECT_EQ(first.source, engine::PointerSource::FINGER);
    EXPECT_EQ(first.finger, 7);
    EXPECT_EQ(second.finger, 8);
    EXPECT_EQ(second.kind, InputEventKind::POINTER_MOVE);
    // Touches go through the same conversion: 1000 - 40 * 2 = 920.
    EXPECT_FLOAT_EQ(second.position.y, 920.0f);

    struct Case {
        InputEventKind kind;
        int button;
        // Whether an event comes out at all; for presses and releases only button 0 gives one.
        bool pushed;
    };
    const Case cases[] = {
        {InputEventKind::POINTER_DOWN, 0, true},  {InputEventKind::POINTER_UP, 0, true},
        {InputEventKind::POINTER_DOWN, 2, false}, {InputEventKind::POINTER_UP, 1, false},
        {InputEventKind::POINTER_MOVE, 2, true}, // a move is the pointer's, whichever button is held
    };
    for (const Case& c : cases) {
        const std::optional<engine::InputEvent> event = engine::mouse_event(c.kind, c.button, 5.0, 5.0, scale);
        EXPECT_EQ(event.has_value(), c.pushed) << int(c.kind) << " button " << c.button;
        // A refused button leaves the optional empty, so its source can only be read when an event
        // exists.
        if (event) {
            EXPECT_EQ(event->source, engine::PointerSource::MOUSE);
        }
    }
}

} // namespace
