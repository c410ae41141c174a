#pragma once
// What an input device reports, in the engine's own terms: the one format every device writes.
//
// The desktop client turns its window events into these, the autopilot makes the same ones itself, and
// tests can write them directly; `Input::push` takes them all the same way, so the interface reacts
// identically whoever produced them. A pointer is the mouse or one finger; positions are screen pixels
// from the bottom-left corner of the drawing area (the client converts from window coordinates).
// Does not: carry time stamps (events apply at the next input phase, in the order pushed), or know SDL.

#include "platform/base/Math.h"

#include <cstdint>

namespace engine {

/// Keys the game and the client know.
enum class Key {
    LEFT_ARROW,
    RIGHT_ARROW,
    UP_ARROW,
    DOWN_ARROW,
    A,
    D,
    W,
    S,
    SPACE,
    ENTER,
    ESCAPE,
    COUNT ///< number of keys, not a key
};

enum class InputEventKind {
    KEY_DOWN,
    KEY_UP,
    POINTER_DOWN, ///< the mouse's primary button went down, or a finger touched the screen
    POINTER_MOVE, ///< the mouse moved (held or not), or a finger that is down moved
    POINTER_UP,   ///< the mouse's primary button went up, or a finger left the screen
    FOCUS_LOST,   ///< the window lost the keyboard and pointer: everything held is let go
};

/// Which kind of pointer a POINTER_* event is about.
enum class PointerSource { MOUSE, FINGER };

/// One event from a device; fields a kind does not use are ignored.
struct InputEvent {
    InputEventKind kind = InputEventKind::POINTER_MOVE;
    Key key = Key::SPACE;                        ///< KEY_*: which key
    PointerSource source = PointerSource::MOUSE; ///< POINTER_*: the mouse or a finger
    int64_t finger = 0; ///< FINGER: the device's id for it, stable while it is down (any value)
    Vec2 position;      ///< POINTER_*: screen pixels from the bottom-left corner
};

} // namespace engine
