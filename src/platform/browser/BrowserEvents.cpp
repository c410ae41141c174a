/*
 * Translates browser key codes, touches and mouse events into the engine's input types. Touch and
 * mouse positions both pass through page_pixel, so they share one space, with y counted up from
 * the bottom. A key or mouse button without a meaning here gives nullopt.
 */
#include "platform/browser/BrowserEvents.h"

#include <array>
#include <utility>

namespace engine {

std::optional<Key> key_of_code(std::string_view code) {
    // These codes name physical keys, not typed letters, so W, A, S and D keep their places on any
    // keyboard layout.
    static constexpr std::array<std::pair<std::string_view, Key>, 12> KEYS{{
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
    }};
    for (const auto& [name, key] : KEYS) {
        if (name == code) {
            return key;
        }
    }
    return std::nullopt;
}

Vec2 page_pixel(double css_x, double css_y, const PageScale& scale) {
    // With drawable_height 600 and both scales 2, the CSS point (10, 20) becomes (20, 560).
    return {float(css_x * scale.x), float(double(scale.drawable_height) - css_y * scale.y)};
}

InputEvent touch_event(InputEventKind kind, long identifier, double css_x, double css_y, const PageScale& scale) {
    return InputEvent{.kind = kind,
                      .source = PointerSource::FINGER,
                      .finger = int64_t(identifier),
                      .position = page_pixel(css_x, css_y, scale)};
}

std::optional<InputEvent> mouse_event(InputEventKind kind, int button, double css_x, double css_y,
                                      const PageScale& scale) {
    constexpr int PRIMARY_BUTTON = 0;
    // A move passes whatever button holds; other kinds need the primary one.
    if (kind != InputEventKind::POINTER_MOVE && button != PRIMARY_BUTTON) {
        return std::nullopt;
    }
    return InputEvent{.kind = kind, .source = PointerSource::MOUSE, .position = page_pixel(css_x, css_y, scale)};
}

} // namespace engine
