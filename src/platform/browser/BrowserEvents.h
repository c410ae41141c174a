#pragma once
// The page's events in the engine's terms: what one browser key, touch point or mouse event means as an
// InputEvent. Pure translation, as SdlEvents is for the desktop: the browser platform registers the
// page's callbacks (emscripten/html5.h) and hands on what these give.
//
// Positions come out as InputEvent.h wants them, in drawing pixels from the bottom-left corner: the page
// gives them in CSS pixels from the canvas's top-left, and the drawing has devicePixelRatio pixels per
// CSS pixel (the scale is the drawable size over the canvas's CSS size). Each touch point keeps the
// browser's own identifier as its finger, so several fingers stay apart and each one's moves and lift
// reach the touch it began. Keys are read by their place on the keyboard (KeyboardEvent.code), so W A S D
// are where they are whatever the layout; a held key's repeats are dropped.

#include "platform/input/InputEvent.h"

#include <optional>
#include <string_view>

namespace engine {

/// Drawing pixels per CSS pixel, across and down, and the drawing's height in pixels.
struct PageScale {
    double x = 1.0;
    double y = 1.0;
    int drawable_height = 0;
};

/// The engine's key for a KeyboardEvent.code ("ArrowLeft", "KeyW", "Space", ...), if it knows one.
[[nodiscard]] std::optional<Key> key_of_code(std::string_view code);

/// The position (CSS_X, CSS_Y from the canvas's top-left) in drawing pixels from the bottom-left.
[[nodiscard]] Vec2 page_pixel(double css_x, double css_y, const PageScale& scale);

/// A finger event of KIND for the touch point IDENTIFIER at (CSS_X, CSS_Y).
[[nodiscard]] InputEvent touch_event(InputEventKind kind, long identifier, double css_x, double css_y,
                                     const PageScale& scale);

/// A mouse event of KIND at (CSS_X, CSS_Y), for the primary BUTTON (0) only when it is a press or a lift.
[[nodiscard]] std::optional<InputEvent> mouse_event(InputEventKind kind, int button, double css_x, double css_y,
                                                    const PageScale& scale);

} // namespace engine
