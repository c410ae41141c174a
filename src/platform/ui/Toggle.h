#pragma once
// On/off switches: a click flips the switch and tells the listeners.
//
// `set_is_on` notifies the value-changed listeners only when the state changes; use
// `set_is_on_without_notify` to show a stored state without running them. The client draws the switch
// from `is_on()`; an optional `checkmark` object is shown while on and hidden while off.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Object;

class Toggle : public ComponentBase<Toggle>, public Selectable {
  public:
    ENGINE_COMPONENT(Toggle)

    Ref<Object> checkmark;                                             ///< shown while on (may be empty)
    std::vector<std::function<void(bool)>> on_value_changed_listeners; ///< called with the new state

    [[nodiscard]] bool is_on() const { return m_is_on; }
    /// Sets the state; the listeners run if it changed.
    void set_is_on(bool on);
    /// Sets the state without running the listeners.
    void set_is_on_without_notify(bool on);
    void add_listener(std::function<void(bool)> listener) { on_value_changed_listeners.push_back(std::move(listener)); }

    void on_click(const PointerEvent& /*event*/) override { set_is_on(!m_is_on); }
    void on_disable() override { clear_pressed(); }

  private:
    void show_checkmark() const;
    bool m_is_on = false;
};

} // namespace engine
