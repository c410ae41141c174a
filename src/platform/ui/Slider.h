#pragma once
// Sliders: a value between a minimum and a maximum, set by dragging left to right across the slider.
//
// Pressing on the slider jumps the value to the pointer and dragging follows it: the value is the
// pointer's place across the slider's own screen rectangle, left edge `min_value`, right edge
// `max_value`. `set_value` clamps and notifies the value-changed listeners only when the value changes;
// `set_value_without_notify` shows a stored value without running them. The client draws the fill and
// the handle from `normalized_value()`. Left to right only.

#include "platform/core/Component.h"
#include "platform/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Slider : public ComponentBase<Slider>, public Selectable {
  public:
    ENGINE_COMPONENT(Slider)

    float min_value = 0.0f;
    float max_value = 1.0f;
    std::vector<std::function<void(float)>> on_value_changed_listeners; ///< called with the new value

    [[nodiscard]] float value() const { return m_value; }
    /// The value clamped to the range; the listeners run if it changed.
    void set_value(float value);
    /// As set_value, without running the listeners.
    void set_value_without_notify(float value);
    /// The value as 0 (minimum) to 1 (maximum).
    [[nodiscard]] float normalized_value() const;
    void add_listener(std::function<void(float)> listener) {
        on_value_changed_listeners.push_back(std::move(listener));
    }

    void on_pointer_down(const PointerEvent& event) override;
    void on_drag(const PointerEvent& event) override;
    void on_disable() override { clear_pressed(); }

  private:
    [[nodiscard]] float clamped(float value) const;
    void follow_pointer(Vec2 position);
    float m_value = 0.0f;
};

} // namespace engine
