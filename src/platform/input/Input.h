#pragma once
// Input: keys, the pointer and touches as the game reads them, by input name or directly.
//
// Devices (the desktop client from its window events, the autopilot, tests) feed it `InputEvent`s with
// `push`, at any time; that is the one path from a device to the game, so the interface reacts the same
// whichever device pressed. The mouse becomes touch 0 (MOUSE_TOUCH), and the pointer position follows it
// whether or not its button is held (the pointer's own button is never held by a device, so a click
// presses a control once); fingers become touches 1 and up, numbered in the order they went down (the
// numbering restarts once none is down). A move of a pointer whose last queued event is a move too only
// updates that move (the latest position is all a frame uses), so a flood of motion cannot fill the
// queue. `set_key`, `set_pointer` and `touch_began/moved/ended` feed the state below directly
// (tests that need a held mouse button or a given touch id).
// Events wait in a queue and are applied at the start of the next frame (the input phase, before
// components start, so start() sees them too); the interface dispatches them later in the frame (the
// event system's pointer phase). Applying them clears last frame's edges and sets this frame's. A key, the
// pointer or a touch changes at most once a frame: a press and release fed between two frames are seen
// as down (held) in one frame and up in the next, so a quick tap is never lost. Events after the first
// such repeat wait for the next frame, so their order is kept.
// Input names: the axes "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up arrows), and
// the button "Jump" (space). `get_axis` is smoothed towards the raw value by SENSITIVITY units a second
// (GRAVITY back to 0, snapping to 0 when the direction reverses), using real time, so it works while
// game time is stopped; `get_axis_raw` is -1, 0 or 1. An unknown name reads 0 / false with one warning.
// Pointer and touch positions are in screen pixels from the bottom-left corner.
// Does not: map keys to the on-screen joystick, or simulate the pointer from touches.

#include "platform/base/Math.h"
#include "platform/core/System.h"
#include "platform/input/InputEvent.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class World;

enum class TouchPhase { BEGAN, MOVED, STATIONARY, ENDED };

/// One finger on the screen.
struct Touch {
    int id = 0;                           ///< the device's id for the finger, stable while it is down
    Vec2 position;                        ///< screen pixels from the bottom-left corner
    Vec2 delta;                           ///< movement since last frame, pixels
    TouchPhase phase = TouchPhase::BEGAN; ///< what happened to it this frame
};

/// A named axis or button: keys that push it towards +1 and towards -1.
struct InputAxis {
    std::string name;
    std::vector<Key> positive;
    std::vector<Key> negative;
    float value = 0.0f; ///< the smoothed value
};

class Input : public System {
  public:
    static constexpr float SENSITIVITY = 3.0f;  ///< units a second towards a pressed direction
    static constexpr float GRAVITY = 3.0f;      ///< units a second back to 0 when released
    static constexpr size_t MAX_PENDING = 1024; ///< queued events beyond this are dropped (one warning)
    static constexpr int MOUSE_TOUCH = 0;       ///< the touch the mouse's button makes

    explicit Input(World& world);

    // Feeding (any time; applied at the start of the next frame).
    /// One event from a device, as the header says; a finger that is not down cannot move or lift, and
    /// the mouse's button cannot go down twice (such events are ignored).
    void push(const InputEvent& event);
    /// KEY went down (true) or up (false).
    void set_key(Key key, bool down);
    /// The pointer (mouse) is at POSITION, with its primary button HELD or not.
    void set_pointer(Vec2 position, bool held);
    void touch_began(int id, Vec2 position);
    void touch_moved(int id, Vec2 position);
    void touch_ended(int id, Vec2 position);

    // Reading by input name.
    /// The smoothed value of the axis NAME, -1 to 1.
    [[nodiscard]] float get_axis(std::string_view name);
    /// The unsmoothed value: -1, 0 or 1.
    [[nodiscard]] float get_axis_raw(std::string_view name);
    /// True while a key of the button (or axis) NAME is held.
    [[nodiscard]] bool get_button(std::string_view name);
    /// True in the frame a key of the button went down / up.
    [[nodiscard]] bool get_button_down(std::string_view name);
    [[nodiscard]] bool get_button_up(std::string_view name);

    // Reading keys.
    [[nodiscard]] bool get_key(Key key) const { return m_keys[index(key)].held; }
    [[nodiscard]] bool get_key_down(Key key) const { return m_keys[index(key)].down; }
    [[nodiscard]] bool get_key_up(Key key) const { return m_keys[index(key)].up; }

    // Reading the pointer.
    [[nodiscard]] Vec2 pointer_position() const { return m_pointer.position; }
    [[nodiscard]] bool pointer_held() const { return m_pointer.held; }
    /// True in the frame the pointer's button went down / up.
    [[nodiscard]] bool pointer_pressed() const { return m_pointer.pressed; }
    [[nodiscard]] bool pointer_released() const { return m_pointer.released; }
    /// True while the mouse button or any finger is down (what "the primary pointer is held" means on a phone).
    [[nodiscard]] bool primary_pointer_held() const;

    // Reading touches.
    /// The touches of this frame, in the order they began; ended ones stay for the frame they ended in.
    [[nodiscard]] const std::vector<Touch>& touches() const { return m_touches; }
    [[nodiscard]] size_t touch_count() const { return m_touches.size(); }
    /// The touch with ID, or null.
    [[nodiscard]] const Touch* find_touch(int id) const;

    /// Applies the queued events (the frame calls it).
    void run_phase(Phase phase) override;
    /// Forgets held keys, the pointer's button, touches and the devices' fingers (a lost window focus).
    void release_all();

  private:
    enum class EventKind { KEY, POINTER, TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED };
    struct Event {
        EventKind kind = EventKind::KEY;
        Key key = Key::SPACE;
        bool down = false;
        int id = 0;
        Vec2 position;
    };
    struct KeyState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct PointerState {
        Vec2 position;
        bool held = false;
        bool pressed = false;
        bool released = false;
    };

    static size_t index(Key key) { return static_cast<size_t>(key); }
    void queue(const Event& event);
    /// Queues a move of a touch (EventKind::TOUCH_MOVED) or a pointer hover (POINTER, not held), taking
    /// over the position of the same pointer's move queued just before it.
    void queue_move(const Event& event);
    void push_mouse(const InputEvent& event);
    void push_finger(const InputEvent& event);
    /// The touch id of the device's FINGER (made when MAKE and it is new), or -1.
    int touch_of_finger(int64_t finger, bool make);
    void begin_frame();
    void clear_edges();
    /// Applies EVENT; false (nothing changed) when it would change something a second time this frame.
    bool apply(const Event& event);
    bool apply_key(const Event& event);
    bool apply_pointer(const Event& event);
    bool apply_touch(const Event& event);
    Touch* touch_for(int id);
    void smooth_axes(float delta);
    [[nodiscard]] float raw_value(const InputAxis& axis) const;
    InputAxis* find_axis(std::string_view name);
    /// True if any key of the input NAME has FLAG set.
    bool any_key(std::string_view name, bool KeyState::*flag);

    World& m_world;
    std::array<KeyState, static_cast<size_t>(Key::COUNT)> m_keys{};
    PointerState m_pointer;
    std::vector<Touch> m_touches;
    std::vector<Event> m_pending;
    bool m_mouse_down = false;                      ///< the mouse's button, as pushed
    std::vector<std::pair<int64_t, int>> m_fingers; ///< a device's finger id → touch id, while down
    int m_next_finger_touch = 1;
    std::vector<InputAxis> m_axes;
    std::set<std::string, std::less<>> m_warned_names;
    bool m_warned_overflow = false;
};

} // namespace engine
