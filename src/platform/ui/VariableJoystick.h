#pragma once
// The on-screen joystick: horizontal and vertical values from -1 to 1 from a finger or the mouse.
//
// Put it on a rect node that is the touch area (with a transparent raycast-target Image, or none: the
// joystick catches pointers itself), with a `background` rect child whose `handle` rect child moves.
// The scene builders put it at "Canvas/Variable_Joystick".
// Kinds: FIXED stays where it was authored; FLOATING (the default) moves its background under the
// finger when a touch starts inside the area, shows it while touched and hides it again on release;
// DYNAMIC also lets the background follow a finger that drags beyond `move_threshold`.
// Input = (pointer − background centre) / background radius (half its size, per axis, on screen); an
// axis left out by `axis_options` is 0; a length at or below `dead_zone` reads 0, beyond 1 it is cut to
// length 1. Snapping (per axis) turns a value into -1, 0 or 1: with both axes in use an axis reads 0
// when the stick is within 22.5° of the other axis, else ±1 (eight directions); with one axis, its sign.
// The handle's anchored position is input × radius × `handle_range`. Release resets everything to 0.
// Several fingers: the joystick belongs to the pointer that pressed it until that pointer lets go; another
// finger that lands on the touch area meanwhile neither moves nor releases it.

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class JoystickType { FIXED, FLOATING, DYNAMIC };
enum class AxisOptions { BOTH, HORIZONTAL, VERTICAL };

class VariableJoystick : public ComponentBase<VariableJoystick>, public PointerHandler {
  public:
    ENGINE_COMPONENT(VariableJoystick)

    JoystickType joystick_type = JoystickType::FLOATING;
    AxisOptions axis_options = AxisOptions::BOTH;
    float handle_range = 1.0f;     ///< how far the handle travels, in background radii
    float dead_zone = 0.0f;        ///< input lengths up to this read 0 (0 to 1)
    float move_threshold = 1.0f;   ///< DYNAMIC: beyond this length (radii) the background follows
    bool snap_x = false;           ///< horizontal reads -1, 0 or 1
    bool snap_y = false;           ///< vertical reads -1, 0 or 1
    Ref<RectTransform> background; ///< the ring; hidden while untouched unless FIXED
    Ref<RectTransform> handle;     ///< the knob, a child of the background

    /// -1 (left) to 1 (right), after snapping.
    [[nodiscard]] float horizontal() const;
    /// -1 (down) to 1 (up), after snapping.
    [[nodiscard]] float vertical() const;
    /// (horizontal, vertical).
    [[nodiscard]] Vec2 direction() const { return {horizontal(), vertical()}; }
    /// The input before snapping.
    [[nodiscard]] Vec2 raw_input() const { return m_input; }
    /// True while a pointer holds the joystick.
    [[nodiscard]] bool touched() const { return m_touched; }
    /// The pointer holding the joystick (MOUSE_POINTER or a touch id); meaningful while touched.
    [[nodiscard]] int holding_pointer() const { return m_pointer; }

    void start() override;
    void on_disable() override { reset(); }
    void on_pointer_down(const PointerEvent& event) override;
    void on_drag(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;

  private:
    [[nodiscard]] float snapped(float value, AxisOptions axis) const;
    void reset();
    void show_background(bool shown) const;
    void move_background_to(Vec2 screen_point) const;
    void follow(Vec2 screen_point);
    Vec2 m_input;
    bool m_touched = false;
    int m_pointer = MOUSE_POINTER; ///< the pointer holding it, while touched
};

} // namespace engine
