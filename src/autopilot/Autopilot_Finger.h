#pragma once
// The autopilot's finger: what the autopilot wants of the screen (hold the on-screen stick towards a
// direction, let go of it, tap a point) as the pointer events one finger gives a phone, in the engine's
// event format. It writes events only; the caller pushes them into Input, where they take the same path
// as the client's, and the interface does the rest.
// It knows where the game's stick is played: a finger lands at the bottom centre of the screen (420 px
// up on the 1080-wide reference canvas, scaled to the screen's width), where the floating stick then
// appears, and full deflection is one stick radius from there (the caller's: half the size the round's
// data gives the stick's ring). Holding starts with the touch alone and moves from the next frame on, as a
// thumb does.

#include "platform/base/Math.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Screen.h"

#include <cstdint>
#include <optional>
#include <vector>

class Autopilot_Finger {
  public:
    /// The device id of the autopilot's finger (a real touch screen's fingers count up from small numbers).
    static constexpr int64_t FINGER_ID = 0x4155544f; // "AUTO"

    /// Appends to EVENTS this frame's part of holding the stick towards DIRECTION (screen x right, y up;
    /// length 1 for full deflection, STICK_RADIUS reference px from the touch), or of letting go when
    /// there is none.
    void hold_stick(const engine::Screen& screen, float stick_radius, std::optional<engine::Vec2> direction,
                    std::vector<engine::InputEvent>& events);
    /// Appends a tap at POSITION (screen pixels): the stick is let go first. Input spreads the touch and
    /// the lift over two frames.
    void tap(engine::Vec2 position, std::vector<engine::InputEvent>& events);

  private:
    [[nodiscard]] engine::InputEvent event_at(engine::InputEventKind kind, engine::Vec2 position) const;

    bool m_touching = false;
    engine::Vec2 m_at;
};
