/*
 * Turns one pointer's position into a stick value and moves the ring and knob to match. A press
 * claims the stick, and follow then works out m_input on that press and on each drag by the same
 * pointer, until its release or a disable runs reset. m_input holds the value before snapping;
 * horizontal and vertical snap it when they are read, so the knob moves smoothly even where the
 * readings jump between -1, 0 and 1.
 */
#include "platform/ui/VariableJoystick.h"

#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace engine {

namespace {

constexpr float SNAP_HALF_SECTOR_DEGREES = 22.5f; // eight directions of 45°

// Zero would come out as -1, so snapped returns early for a zero value.
float sign_of(float value) {
    return value > 0.0f ? 1.0f : -1.0f;
}

} // namespace

float VariableJoystick::horizontal() const {
    return snap_x ? snapped(m_input.x, AxisOptions::HORIZONTAL) : m_input.x;
}

float VariableJoystick::vertical() const {
    return snap_y ? snapped(m_input.y, AxisOptions::VERTICAL) : m_input.y;
}

float VariableJoystick::snapped(float value, AxisOptions axis) const {
    if (value == 0.0f) {
        return 0.0f;
    }
    if (axis_options != AxisOptions::BOTH) {
        return sign_of(value);
    }
    // The angle from straight up decides which of eight directions the stick points in.
    const float length = m_input.length();
    // The clamp keeps a rounding error from pushing the ratio outside the range acos accepts. For
    // an input of (0.3, 0.9) the angle is about 18.4°, which is near vertical, so horizontal reads
    // 0 and vertical reads 1.
    const float angle = std::acos(clamp(m_input.y / length, -1.0f, 1.0f)) * RADIANS_TO_DEGREES;
    const bool near_vertical = angle < SNAP_HALF_SECTOR_DEGREES || angle > 180.0f - SNAP_HALF_SECTOR_DEGREES;
    const bool near_horizontal = angle > 90.0f - SNAP_HALF_SECTOR_DEGREES && angle < 90.0f + SNAP_HALF_SECTOR_DEGREES;
    if (axis == AxisOptions::HORIZONTAL) {
        return near_vertical ? 0.0f : sign_of(value);
    }
    return near_horizontal ? 0.0f : sign_of(value);
}

void VariableJoystick::start() {
    if (!background) {
        log_item(LogItem::JOYSTICK_NO_BACKGROUND,
                 "VariableJoystick on '" + object().name + "' has no background; it reads 0");
    }
    reset();
}

void VariableJoystick::on_pointer_down(const PointerEvent& event) {
    if (!background || m_touched) {
        return; // a second finger on the area leaves the first one's stick alone
    }
    m_touched = true;
    m_pointer = event.pointer;
    // The ring is centred under the finger before follow measures the offset, so these kinds start
    // at rest. A FIXED ring stays put, and an off-centre press gives a value at once.
    if (joystick_type != JoystickType::FIXED) {
        move_background_to(event.position);
        show_background(true);
    }
    follow(event.position);
}

void VariableJoystick::on_drag(const PointerEvent& event) {
    if (m_touched && event.pointer == m_pointer) {
        follow(event.position);
    }
}

void VariableJoystick::on_pointer_up(const PointerEvent& event) {
    if (m_touched && event.pointer == m_pointer) {
        reset();
    }
}

void VariableJoystick::reset() {
    m_input = {};
    m_touched = false;
    if (RectTransform* knob = handle.get()) {
        knob->anchored_position = {};
        knob->apply_layout();
    }
    show_background(joystick_type == JoystickType::FIXED);
}

void VariableJoystick::show_background(bool shown) const {
    if (RectTransform* ring = background.get()) {
        ring->object().set_active(shown);
    }
}

void VariableJoystick::move_background_to(Vec2 screen_point) const {
    RectTransform* ring = background.get();
    if (ring == nullptr) {
        return;
    }
    // Shifting by the distance from the rect's centre, not setting the position outright, keeps
    // any offset between the node's position and that centre.
    const Vec2 shift = screen_point - ring->screen_rect().centre();
    Object& node = ring->object();
    node.set_position(node.position() + Vec3{shift.x, shift.y, 0.0f});
    ring->apply_layout();
}

void VariableJoystick::follow(Vec2 screen_point) {
    RectTransform* ring = background.get();
    if (ring == nullptr) {
        return;
    }
    const Rect area = ring->screen_rect();
    const Vec2 radius = area.size() * 0.5f;
    // A ring without width or height would make the divisions below fail; the last input is kept.
    if (radius.x <= 0.0f || radius.y <= 0.0f) {
        return;
    }
    Vec2 input{(screen_point.x - area.centre().x) / radius.x, (screen_point.y - area.centre().y) / radius.y};
    if (axis_options == AxisOptions::HORIZONTAL) {
        input.y = 0.0f;
    } else if (axis_options == AxisOptions::VERTICAL) {
        input.x = 0.0f;
    }
    const float length = input.length();
    if (joystick_type == JoystickType::DYNAMIC && length > move_threshold) {
        // The part of the input past the threshold, still in radii. With a threshold of 1, a
        // radius of 100 pixels and an input of (1.5, 0), the ring moves 50 pixels and the finger
        // ends 100 from its centre.
        const Vec2 beyond = input * ((length - move_threshold) / length);
        move_background_to(area.centre() + scale(beyond, radius));
    }
    // Cutting the length keeps the direction: (3, 4) has length 5 and becomes (0.6, 0.8).
    m_input = length <= dead_zone ? Vec2{} : (length > 1.0f ? input * (1.0f / length) : input);
    if (RectTransform* knob = handle.get()) {
        knob->anchored_position = scale(m_input, ring->rect_size() * 0.5f) * handle_range;
        knob->apply_layout();
    }
}

} // namespace engine
