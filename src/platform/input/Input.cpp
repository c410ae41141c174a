/*
 * Turns events that arrive at any moment into key, pointer and touch state that holds still for a
 * frame. The feeding calls only append to m_pending; begin_frame clears the old edges, applies
 * events from the front until one refuses, then smooths the axes from the resulting keys. An apply
 * function that returns false is the signal to stop, and its event stays first in the queue for
 * the next frame. The device side (m_mouse_down, m_fingers) is updated as events are pushed, so it
 * can run ahead of the state the game reads.
 */
#include "platform/input/Input.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace engine {

// Buttons and axes share this one list, so any name works with both kinds of query. "Jump" has no
// negative keys, so its raw value is 0 or 1.
Input::Input(World& world) : m_world(world) {
    m_axes.push_back(
        {.name = "Horizontal", .positive = {Key::D, Key::RIGHT_ARROW}, .negative = {Key::A, Key::LEFT_ARROW}});
    m_axes.push_back({.name = "Vertical", .positive = {Key::W, Key::UP_ARROW}, .negative = {Key::S, Key::DOWN_ARROW}});
    m_axes.push_back({.name = "Jump", .positive = {Key::SPACE}, .negative = {}});
}

// ---- feeding

void Input::set_key(Key key, bool down) {
    // COUNT is the size of m_keys, so its index would lie one past the end.
    if (key == Key::COUNT) {
        log_item(LogItem::INPUT_NOT_A_KEY, "Input.set_key: Key::COUNT is not a key; ignored");
        return;
    }
    queue({.kind = EventKind::KEY, .key = key, .down = down, .id = 0, .position = {}});
}

void Input::set_pointer(Vec2 position, bool held) {
    queue({.kind = EventKind::POINTER, .down = held, .position = position});
}

void Input::touch_began(int id, Vec2 position) {
    queue({.kind = EventKind::TOUCH_BEGAN, .id = id, .position = position});
}
void Input::touch_moved(int id, Vec2 position) {
    queue({.kind = EventKind::TOUCH_MOVED, .id = id, .position = position});
}
void Input::touch_ended(int id, Vec2 position) {
    queue({.kind = EventKind::TOUCH_ENDED, .id = id, .position = position});
}

void Input::push(const InputEvent& event) {
    switch (event.kind) {
    case InputEventKind::KEY_DOWN:
    case InputEventKind::KEY_UP:
        set_key(event.key, event.kind == InputEventKind::KEY_DOWN);
        break;
    case InputEventKind::FOCUS_LOST:
        // Takes effect on the queue at once, rather than waiting in line behind events that it is
        // meant to discard.
        release_all();
        break;
    default:
        event.source == PointerSource::MOUSE ? push_mouse(event) : push_finger(event);
        break;
    }
}

void Input::push_mouse(const InputEvent& event) {
    const Event hover{.kind = EventKind::POINTER, .down = false, .position = event.position};
    const Event touch{.kind = EventKind::TOUCH_MOVED, .id = MOUSE_TOUCH, .position = event.position};
    switch (event.kind) {
    case InputEventKind::POINTER_DOWN:
        // A second press without a release is dropped whole, including its position.
        if (!m_mouse_down) {
            queue_move(hover);
            queue({.kind = EventKind::TOUCH_BEGAN, .id = MOUSE_TOUCH, .position = event.position});
            m_mouse_down = true;
        }
        break;
    // The hover and the drag are separate entries, and each merges with its own predecessor. From
    // an empty queue, a press followed by 50 motions leaves three entries: the hover, the began
    // and one moved.
    case InputEventKind::POINTER_MOVE:
        queue_move(hover);
        if (m_mouse_down) {
            queue_move(touch);
        }
        break;
    // Only POINTER_UP gets here. After release_all has cleared m_mouse_down, the late release of
    // the same press is ignored.
    default:
        if (m_mouse_down) {
            queue_move(hover);
            queue({.kind = EventKind::TOUCH_ENDED, .id = MOUSE_TOUCH, .position = event.position});
            m_mouse_down = false;
        }
        break;
    }
}

void Input::push_finger(const InputEvent& event) {
    const int id = touch_of_finger(event.finger, event.kind == InputEventKind::POINTER_DOWN);
    if (id < 0) {
        return; // a finger that never went down (or went down before a lost focus)
    }
    if (event.kind == InputEventKind::POINTER_DOWN) {
        queue({.kind = EventKind::TOUCH_BEGAN, .id = id, .position = event.position});
    } else if (event.kind == InputEventKind::POINTER_MOVE) {
        queue_move({.kind = EventKind::TOUCH_MOVED, .id = id, .position = event.position});
    } else {
        queue({.kind = EventKind::TOUCH_ENDED, .id = id, .position = event.position});
        // The finger is forgotten when its lift is pushed, before the game has seen it. Fingers 7
        // and 9 become touches 1 and 2; if 7 lifts and returns while 9 is down it becomes 3, and
        // once both are up the next finger is 1 again. That reuse can meet the ended touch 1 still
        // in the list, which apply_touch handles by waiting.
        std::erase_if(m_fingers, [&event](const auto& entry) { return entry.first == event.finger; });
        if (m_fingers.empty()) {
            m_next_finger_touch = 1;
        }
    }
}

int Input::touch_of_finger(int64_t finger, bool make) {
    for (const auto& [known, id] : m_fingers) {
        if (known == finger) {
            return id;
        }
    }
    if (!make) {
        return -1;
    }
    m_fingers.emplace_back(finger, m_next_finger_touch++);
    return m_fingers.back().second;
}

// Searches back to the newest event of the same pointer, passing over those of others, and merges
// only if that event is the same kind of move. Stopping there keeps a move from jumping back
// across its own press or lift.
void Input::queue_move(const Event& event) {
    const auto same_pointer = [&event](const Event& queued) {
        // Key and pointer events must be excluded by kind: their id is 0, the same as MOUSE_TOUCH,
        // so comparing ids alone would match them to the mouse's touch.
        return event.kind == EventKind::POINTER
                   ? queued.kind == EventKind::POINTER
                   : queued.kind != EventKind::KEY && queued.kind != EventKind::POINTER && queued.id == event.id;
    };
    for (auto queued = m_pending.rbegin(); queued != m_pending.rend(); ++queued) {
        if (same_pointer(*queued)) {
            if (queued->kind == event.kind && queued->down == event.down) {
                queued->position = event.position;
                return;
            }
            break;
        }
    }
    queue(event);
}

void Input::queue(const Event& event) {
    // New events are dropped rather than old ones, so what is already queued keeps its order.
    // Moves that queue_move can merge still get through, since they take no new entry.
    if (m_pending.size() >= MAX_PENDING) {
        if (!m_warned_overflow) {
            log_item(LogItem::INPUT_QUEUE_FULL,
                     "Input: more than " + std::to_string(MAX_PENDING) + " events queued; dropping new ones");
            m_warned_overflow = true;
        }
        return;
    }
    m_pending.push_back(event);
}

// ---- the frame

void Input::run_phase(Phase phase) {
    if (phase == Phase::INPUT) {
        begin_frame();
    }
}

void Input::begin_frame() {
    // Must come before applying: the apply functions read the edges to tell whether something has
    // already changed this frame.
    clear_edges();
    size_t applied = 0;
    // One refused event holds back everything behind it, even for other keys. Press, release and
    // press of the same key, queued together, take three frames: down, up, down.
    while (applied < m_pending.size() && apply(m_pending[applied])) {
        ++applied;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(applied));
    // The warning is armed again only below half of the limit, so a queue hovering around full
    // does not log over and over.
    if (m_pending.size() < MAX_PENDING / 2) {
        m_warned_overflow = false;
    }
    smooth_axes(m_world.time().unscaled_delta);
}

void Input::clear_edges() {
    for (KeyState& key : m_keys) {
        key.down = false;
        key.up = false;
    }
    m_pointer.pressed = false;
    m_pointer.released = false;
    // Ended touches are removed one frame late, so that the game can read the ENDED phase and the
    // last position.
    std::erase_if(m_touches, [](const Touch& touch) { return touch.phase == TouchPhase::ENDED; });
    for (Touch& touch : m_touches) {
        touch.phase = TouchPhase::STATIONARY;
        touch.delta = {};
    }
}

bool Input::apply(const Event& event) {
    switch (event.kind) {
    case EventKind::KEY:
        return apply_key(event);
    case EventKind::POINTER:
        return apply_pointer(event);
    default:
        return apply_touch(event);
    }
}

bool Input::apply_key(const Event& event) {
    KeyState& key = m_keys[index(event.key)];
    // Tested before the edges, so a repeated state is consumed quietly and cannot stall the queue.
    if (key.held == event.down) {
        return true;
    }
    if (key.down || key.up) {
        return false;
    }
    key.held = event.down;
    key.down = event.down;
    key.up = !event.down;
    return true;
}

bool Input::apply_pointer(const Event& event) {
    // Only a change of the button can be refused; plain moves all apply, and the last position
    // wins. A refused event leaves the position alone too.
    if (m_pointer.held != event.down) {
        if (m_pointer.pressed || m_pointer.released) {
            return false;
        }
        m_pointer.held = event.down;
        m_pointer.pressed = event.down;
        m_pointer.released = !event.down;
    }
    m_pointer.position = event.position;
    return true;
}

bool Input::apply_touch(const Event& event) {
    Touch* touch = touch_for(event.id);
    if (event.kind == EventKind::TOUCH_BEGAN) {
        // The old touch with this id ended in this very frame and is still listed. Waiting keeps
        // ids unique in m_touches, which touch_for relies on.
        if (touch != nullptr && touch->phase == TouchPhase::ENDED) {
            return false;
        }
        // A second began for a touch that is down falls through to the move code below.
        if (touch != nullptr) {
            log_item(LogItem::INPUT_TOUCH_ALREADY_DOWN,
                     "Input.touch_began: touch " + std::to_string(event.id) + " is already down; treated as a move");
        } else {
            m_touches.push_back({.id = event.id, .position = event.position, .delta = {}, .phase = TouchPhase::BEGAN});
            return true;
        }
    }
    if (touch == nullptr || touch->phase == TouchPhase::ENDED) {
        log_item(LogItem::INPUT_TOUCH_NOT_DOWN,
                 "Input: touch " + std::to_string(event.id) + " is not down; event ignored");
        return true;
    }
    // A touch must be seen as BEGAN for one frame before it may end; the next clear_edges makes it
    // STATIONARY and lets the lift through.
    if (event.kind == EventKind::TOUCH_ENDED && touch->phase == TouchPhase::BEGAN) {
        return false;
    }
    // Adds up over the frame: moves from x 100 to 104 and then 110 give a delta of 4 + 6 = 10. A
    // lift at a new position counts as movement as well.
    touch->delta = touch->delta + (event.position - touch->position);
    touch->position = event.position;
    // A touch that began this frame keeps BEGAN even if it also moved; only its delta shows the
    // movement.
    if (event.kind == EventKind::TOUCH_ENDED) {
        touch->phase = TouchPhase::ENDED;
    } else if (touch->phase != TouchPhase::BEGAN) {
        touch->phase = TouchPhase::MOVED;
    }
    return true;
}

Touch* Input::touch_for(int id) {
    auto found = std::find_if(m_touches.begin(), m_touches.end(), [id](const Touch& touch) { return touch.id == id; });
    return found != m_touches.end() ? &*found : nullptr;
}

// Also finds a touch that ended this frame. The pointer goes into m_touches, so do not keep it
// past the next begin_frame, which may erase or add entries.
const Touch* Input::find_touch(int id) const {
    auto found = std::find_if(m_touches.begin(), m_touches.end(), [id](const Touch& touch) { return touch.id == id; });
    return found != m_touches.end() ? &*found : nullptr;
}

bool Input::primary_pointer_held() const {
    return m_pointer.held || std::any_of(m_touches.begin(), m_touches.end(),
                                         [](const Touch& touch) { return touch.phase != TouchPhase::ENDED; });
}

void Input::release_all() {
    // Emptied first, so that no waiting press can follow the releases queued below. Those releases
    // go through the queue so that the game sees ordinary up edges and ENDED phases; each concerns
    // a different key or pointer, so none makes another wait.
    m_pending.clear();
    m_mouse_down = false; // the devices' pointers start afresh: their next press is a new one
    m_fingers.clear();
    m_next_finger_touch = 1;
    for (size_t key = 0; key < m_keys.size(); ++key) {
        if (m_keys[key].held) {
            queue({.kind = EventKind::KEY, .key = static_cast<Key>(key), .down = false, .id = 0, .position = {}});
        }
    }
    if (m_pointer.held) {
        queue({.kind = EventKind::POINTER, .down = false, .position = m_pointer.position});
    }
    for (const Touch& touch : m_touches) {
        if (touch.phase != TouchPhase::ENDED) {
            queue({.kind = EventKind::TOUCH_ENDED, .id = touch.id, .position = touch.position});
        }
    }
}

// ---- axes

float Input::raw_value(const InputAxis& axis) const {
    auto any_held = [this](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](Key key) { return get_key(key); });
    };
    // Opposite directions cancel to 0, while two keys of the same direction still count once.
    return (any_held(axis.positive) ? 1.0f : 0.0f) - (any_held(axis.negative) ? 1.0f : 0.0f);
}

// Runs after the events are applied, so a key pressed this frame already moves its axis. At 60
// frames a second a step is 3 / 60 = 0.05.
void Input::smooth_axes(float delta) {
    for (InputAxis& axis : m_axes) {
        const float target = raw_value(axis);
        if (target == 0.0f) {
            axis.value = move_towards(axis.value, 0.0f, GRAVITY * delta);
            continue;
        }
        // A negative product means that value and target have opposite signs: at 0.6 with target
        // -1, the value restarts from 0 and heads for -1 in the same frame.
        if (axis.value * target < 0.0f) {
            axis.value = 0.0f; // a reversed direction starts from rest, not from the far side
        }
        axis.value = move_towards(axis.value, target, SENSITIVITY * delta);
    }
}

// The returned pointer stays valid because m_axes is filled only in the constructor. Names must
// match exactly, including case.
InputAxis* Input::find_axis(std::string_view name) {
    for (InputAxis& axis : m_axes) {
        if (axis.name == name) {
            return &axis;
        }
    }
    // insert reports true only the first time a name is added, which limits the log to one line
    // per unknown name.
    if (m_warned_names.insert(std::string(name)).second) {
        log_item(LogItem::INPUT_NO_AXIS, "Input: no axis or button named '" + std::string(name) + "'");
    }
    return nullptr;
}

float Input::get_axis(std::string_view name) {
    const InputAxis* axis = find_axis(name);
    return axis != nullptr ? axis->value : 0.0f;
}

float Input::get_axis_raw(std::string_view name) {
    const InputAxis* axis = find_axis(name);
    return axis != nullptr ? raw_value(*axis) : 0.0f;
}

// FLAG selects held, down or up, so the three button queries share one walk over the keys of both
// directions. Each key counts by itself: with D held, pressing the right arrow makes
// get_button_down("Horizontal") true again.
bool Input::any_key(std::string_view name, bool KeyState::*flag) {
    const InputAxis* axis = find_axis(name);
    if (axis == nullptr) {
        return false;
    }
    auto test = [this, flag](Key key) { return m_keys[index(key)].*flag; };
    return std::any_of(axis->positive.begin(), axis->positive.end(), test) ||
           std::any_of(axis->negative.begin(), axis->negative.end(), test);
}

bool Input::get_button(std::string_view name) {
    return any_key(name, &KeyState::held);
}
bool Input::get_button_down(std::string_view name) {
    return any_key(name, &KeyState::down);
}
bool Input::get_button_up(std::string_view name) {
    return any_key(name, &KeyState::up);
}

} // namespace engine
