#pragma once
// Buttons: a click runs the listeners.
//
// A click is a press and a release over the same button by one pointer while the button is active and
// interactable (EventSystem.h). The press makes the button the event system's current selection, so
// listeners can ask which element was pressed; the selection stays after the click until the next press.
// `click()` runs the listeners directly (no pointer, the selection unchanged). The button's look is its
// image (Image.h) tinted by `tint()` (Selectable.h); the client draws it.

#include "platform/core/Component.h"
#include "platform/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public ComponentBase<Button>, public Selectable {
  public:
    ENGINE_COMPONENT(Button)

    std::vector<std::function<void()>> on_click_listeners; ///< run in order on every click

    /// Adds LISTENER to the end of the click listeners.
    void add_listener(std::function<void()> listener) { on_click_listeners.push_back(std::move(listener)); }
    void remove_all_listeners() { on_click_listeners.clear(); }
    /// Runs the click listeners now.
    void click();

    void on_click(const PointerEvent& event) override;
    void on_disable() override { clear_pressed(); }
};

} // namespace engine
