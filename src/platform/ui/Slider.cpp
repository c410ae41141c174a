/*
 * Maps a pointer's horizontal place across the slider's screen rectangle to a value, which goes
 * through the same clamping and change check as a direct set_value.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clamped(float value) const {
    // NaN or infinity keeps the current value, so set_value sees no change.
    if (!std::isfinite(value)) {
        return m_value;
    }
    // The range may run backwards: from 10 to 0, a value of 15 clamps to 10.
    const float low = std::min(min_value, max_value);
    const float high = std::max(min_value, max_value);
    return clamp(value, low, high);
}

void Slider::set_value(float value) {
    const float next = clamped(value);
    if (next == m_value) {
        return;
    }
    m_value = next;
    notify_listeners<float>(on_value_changed_listeners, "the slider '" + object().name + "'", m_value);
}

void Slider::set_value_without_notify(float value) {
    m_value = clamped(value);
}

float Slider::normalized_value() const {
    return max_value == min_value ? 0.0f : (m_value - min_value) / (max_value - min_value);
}

void Slider::on_pointer_down(const PointerEvent& event) {
    Selectable::on_pointer_down(event);
    follow_pointer(event.position);
}

void Slider::on_drag(const PointerEvent& event) {
    follow_pointer(event.position);
}

void Slider::follow_pointer(Vec2 position) {
    auto* rect = object().get_component<RectTransform>();
    if (rect == nullptr || !interactable) {
        return;
    }
    const Rect area = rect->screen_rect();
    // A zero width would divide by zero below.
    if (area.width() <= 0.0f) {
        return;
    }
    // With the left edge at 100 and a width of 400, a pointer at 200 gives 0.25, or 2.5 on a range
    // of 0 to 10.
    const float fraction = clamp((position.x - area.min.x) / area.width(), 0.0f, 1.0f);
    set_value(lerp(min_value, max_value, fraction));
}

} // namespace engine
