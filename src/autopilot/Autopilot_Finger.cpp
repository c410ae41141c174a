/*
 * Turns a wish to steer, let go or tap into pointer events by remembering between calls whether
 * the finger is down and where it last was, so that a new touch starts only once the previous one
 * has been lifted.
 */
#include "autopilot/Autopilot_Finger.h"

namespace {

constexpr float STICK_HEIGHT = 420.0f; // reference px above the bottom edge

} // namespace

engine::InputEvent Autopilot_Finger::event_at(engine::InputEventKind kind, engine::Vec2 position) const {
    return {.kind = kind, .source = engine::PointerSource::FINGER, .finger = FINGER_ID, .position = position};
}

void Autopilot_Finger::hold_stick(const engine::Screen& screen, float stick_radius,
                                  std::optional<engine::Vec2> direction, std::vector<engine::InputEvent>& events) {
    // Width alone sets the scale, for the height above the bottom edge too: a screen 540 px wide
    // against the 1080 reference gives 0.5 and an anchor at (270, 210), however tall it is.
    const float scale = static_cast<float>(screen.width) / static_cast<float>(engine::Screen::REFERENCE_WIDTH);
    const engine::Vec2 anchor{static_cast<float>(screen.width) * 0.5f, STICK_HEIGHT * scale};
    if (!direction) {
        if (m_touching) {
            events.push_back(event_at(engine::InputEventKind::POINTER_UP, anchor));
            m_touching = false;
        }
        return;
    }
    if (!m_touching) {
        events.push_back(event_at(engine::InputEventKind::POINTER_DOWN, anchor)); // the floating stick appears here
        m_touching = true;
        m_at = anchor;
        return;
    }
    // Measured from the anchor, not from the last position, so repeated calls do not drift: at
    // scale 0.5, a radius of 100 and direction (1, 0) put the finger 50 px right of the anchor.
    const engine::Vec2 at = anchor + *direction * (stick_radius * scale);
    // An unchanged heading adds no event; the finger simply stays down.
    if (at != m_at) {
        events.push_back(event_at(engine::InputEventKind::POINTER_MOVE, at));
        m_at = at;
    }
}

void Autopilot_Finger::tap(engine::Vec2 position, std::vector<engine::InputEvent>& events) {
    if (m_touching) {
        events.push_back(event_at(engine::InputEventKind::POINTER_UP, m_at));
        // Cleared so that the next hold_stick with a direction begins with a fresh touch at the
        // anchor, not a move of a lifted finger.
        m_touching = false;
    }
    events.push_back(event_at(engine::InputEventKind::POINTER_DOWN, position));
    events.push_back(event_at(engine::InputEventKind::POINTER_UP, position));
}
