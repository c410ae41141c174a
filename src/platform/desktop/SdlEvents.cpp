/*
 * Translates an SDL event through two independent switches, one for input and one for lifecycle,
 * each returning nullopt for what it does not cover. DesktopPlatform::handle runs both on each
 * event; window events reach both switches, but a lost focus counts only as input and the other
 * window events only as lifecycle, so no event yields both. The functions hold no state: pointer
 * positions depend wholly on the geometry passed in, so the caller must keep its drawable size
 * current.
 */
#include "platform/desktop/SdlEvents.h"

namespace engine {

namespace {

// These are keycodes, not scancodes, so W, A, S and D follow the letters of the player's keyboard
// layout rather than fixed positions.
std::optional<Key> key_of(SDL_Keycode code) {
    switch (code) {
    case SDLK_LEFT:
        return Key::LEFT_ARROW;
    case SDLK_RIGHT:
        return Key::RIGHT_ARROW;
    case SDLK_UP:
        return Key::UP_ARROW;
    case SDLK_DOWN:
        return Key::DOWN_ARROW;
    case SDLK_a:
        return Key::A;
    case SDLK_d:
        return Key::D;
    case SDLK_w:
        return Key::W;
    case SDLK_s:
        return Key::S;
    case SDLK_SPACE:
        return Key::SPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::ENTER;
    case SDLK_ESCAPE:
        return Key::ESCAPE;
    default:
        return std::nullopt;
    }
}

// Scales points to pixels and flips y, which SDL counts from the top. With a 540×960 window and a
// 1080×1920 drawable, the mouse at (100, 200) becomes (200, 1920 - 400) = (200, 1520). A window
// size of 0 falls back to scale 1 instead of dividing by zero.
Vec2 mouse_pixel(int x, int y, const SdlGeometry& geometry) {
    const float sx = geometry.window_width > 0 ? float(geometry.drawable_width) / float(geometry.window_width) : 1.0f;
    const float sy =
        geometry.window_height > 0 ? float(geometry.drawable_height) / float(geometry.window_height) : 1.0f;
    return {float(x) * sx, float(geometry.drawable_height) - float(y) * sy};
}

// Fractions need only the drawable size: (0.25, 0.25) on 1080×1920 gives (270, 1440).
InputEvent finger_event(InputEventKind kind, const SDL_TouchFingerEvent& finger, const SdlGeometry& geometry) {
    return InputEvent{
        .kind = kind,
        .source = PointerSource::FINGER,
        .finger = finger.fingerId,
        .position = {finger.x * float(geometry.drawable_width), (1.0f - finger.y) * float(geometry.drawable_height)}};
}

std::optional<InputEvent> key_event(const SDL_KeyboardEvent& key, bool down) {
    if (key.repeat != 0) {
        return std::nullopt;
    }
    const std::optional<Key> known = key_of(key.keysym.sym);
    if (!known) {
        return std::nullopt;
    }
    return InputEvent{.kind = down ? InputEventKind::KEY_DOWN : InputEventKind::KEY_UP, .key = *known};
}

std::optional<LifecycleEvent> window_lifecycle_event(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return LifecycleEvent::QUIT;
    // SDL sends SIZE_CHANGED for every change of size, by the user or by a call, and RESIZED only
    // after some of them, so listening to this one alone misses none and reports none twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return LifecycleEvent::RESIZED;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        return LifecycleEvent::HIDDEN;
    // One return to the screen can raise several of these, so the listener must accept SHOWN more
    // than once in a row.
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        return LifecycleEvent::SHOWN;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        return LifecycleEvent::DISPLAY_CHANGED;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<InputEvent> input_event_of(const SDL_Event& event, const SdlGeometry& geometry) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return key_event(event.key, event.type == SDL_KEYDOWN);
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return std::nullopt;
        }
        return InputEvent{.kind = InputEventKind::POINTER_MOVE,
                          .position = mouse_pixel(event.motion.x, event.motion.y, geometry)};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Only the left button presses; other buttons must not reach Input, which tracks a single
        // mouse button.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return std::nullopt;
        }
        return InputEvent{.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::POINTER_DOWN
                                                                    : InputEventKind::POINTER_UP,
                          .position = mouse_pixel(event.button.x, event.button.y, geometry)};
    case SDL_FINGERDOWN:
        return finger_event(InputEventKind::POINTER_DOWN, event.tfinger, geometry);
    case SDL_FINGERMOTION:
        return finger_event(InputEventKind::POINTER_MOVE, event.tfinger, geometry);
    case SDL_FINGERUP:
        return finger_event(InputEventKind::POINTER_UP, event.tfinger, geometry);
    case SDL_WINDOWEVENT:
        // The releases of what is held now go to another window.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            return InputEvent{.kind = InputEventKind::FOCUS_LOST};
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<LifecycleEvent> lifecycle_event_of(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return LifecycleEvent::QUIT;
    case SDL_WINDOWEVENT:
        return window_lifecycle_event(event.window);
    // The "will" and "did" events both map to BACKGROUND, as their counterparts below do to
    // FOREGROUND, so a listener can hear each twice per switch.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        return LifecycleEvent::BACKGROUND;
    case SDL_APP_TERMINATING:
        return LifecycleEvent::TERMINATING;
    case SDL_APP_LOWMEMORY:
        return LifecycleEvent::LOW_MEMORY;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        return LifecycleEvent::FOREGROUND;
    default:
        return std::nullopt;
    }
}

} // namespace engine
