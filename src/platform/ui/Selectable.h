#pragma once
// Pointer handling shared by the interface controls (buttons, switches, sliders, the joystick).
//
// The event system finds, for a press, the topmost element under the pointer and then the nearest
// `PointerHandler` on it or its ancestors (a label on a button gives the press to the button). That
// handler receives the press, the drags while the pointer is held, the release, and a click when the
// release is over the same handler. A handler that does not accept pointers (not interactable) swallows
// the press and does nothing; it does not pass it on.
// `Selectable` adds what buttons, switches and sliders share: the interactable flag, becoming the event
// system's current selection when pressed, and the pressed and disabled looks as colours for the client.
// Listener lists are plain std::function lists; capture Refs (remapped in template copies), not pointers.

#include "platform/base/GuardedCall.h"
#include "platform/base/Math.h"
#include "platform/render/Color.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Which pointer: the mouse or a touch.
constexpr int MOUSE_POINTER = -1;

/// One pointer event, positions in screen pixels from the bottom-left corner.
struct PointerEvent {
    int pointer = MOUSE_POINTER; ///< MOUSE_POINTER or a touch id
    Vec2 position;               ///< where the pointer is now
    Vec2 press_position;         ///< where it went down
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    /// False makes the handler swallow presses without acting on them.
    [[nodiscard]] virtual bool accepts_pointer() const { return true; }
    /// True when a press makes it the event system's current selection.
    [[nodiscard]] virtual bool is_selectable() const { return false; }
    virtual void on_pointer_down(const PointerEvent& /*event*/) {}
    virtual void on_drag(const PointerEvent& /*event*/) {}
    virtual void on_pointer_up(const PointerEvent& /*event*/) {}
    virtual void on_click(const PointerEvent& /*event*/) {}
};

class Selectable : public PointerHandler {
  public:
    bool interactable = true;                        ///< false: presses are ignored, drawn disabled
    Color normal_color = Color::white();             ///< tint of the target image at rest
    Color pressed_color{0.78f, 0.78f, 0.78f, 1.0f};  ///< tint while a pointer holds it
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f}; ///< tint while not interactable

    /// True while a pointer that went down on it is held.
    [[nodiscard]] bool is_pressed() const { return m_pressed; }
    /// The tint the client multiplies the element's image by.
    [[nodiscard]] Color tint() const {
        return !interactable ? disabled_color : (m_pressed ? pressed_color : normal_color);
    }

    [[nodiscard]] bool accepts_pointer() const override { return interactable; }
    [[nodiscard]] bool is_selectable() const override { return true; }
    void on_pointer_down(const PointerEvent& /*event*/) override { m_pressed = true; }
    void on_pointer_up(const PointerEvent& /*event*/) override { m_pressed = false; }

  protected:
    void clear_pressed() { m_pressed = false; }

  private:
    bool m_pressed = false;
};

/// Calls every listener in LISTENERS with ARGS, on a copy of the list (listeners may add or clear
/// listeners), catching and logging what they throw so nothing crosses the frame. WHAT names the list.
template <class... Args>
void notify_listeners(const std::vector<std::function<void(Args...)>>& listeners, std::string_view what, Args... args);

template <class... Args>
void notify_listeners(const std::vector<std::function<void(Args...)>>& listeners, std::string_view what, Args... args) {
    const std::vector<std::function<void(Args...)>> copy = listeners;
    for (const auto& listener : copy) {
        if (!listener) {
            continue;
        }
        call_guarded([&] { listener(args...); }, [&] { return "a listener of " + std::string(what); });
    }
}

} // namespace engine
