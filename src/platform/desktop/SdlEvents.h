#pragma once
// The desktop's events in the engine's terms: what one SDL event means as an InputEvent (keys, the mouse,
// fingers, a lost focus) or as a LifecycleEvent (the window closed, hidden or shown, the app sent to the
// background, ended or short of memory, a new size or display). Pure translation: nothing is pushed,
// opened or kept, so the desktop platform decides what to read anew before it hands an event on.
//
// Positions come out as InputEvent.h wants them, in drawing pixels from the bottom-left corner: SDL gives
// the mouse in window points (scaled to the drawable, which is larger on a high-density screen) and
// fingers as fractions of the window. SDL's own mouse made from a touch is dropped (Input makes the mouse
// a touch itself), as are a held key's repeats and keys the engine does not know.

#include "platform/client/Platform.h"
#include "platform/input/InputEvent.h"

#include <SDL2/SDL.h>
#include <optional>

namespace engine {

/// The sizes a pointer's position is converted with.
struct SdlGeometry {
    int drawable_width = 0; ///< the drawing target, pixels
    int drawable_height = 0;
    int window_width = 0; ///< the window, screen points (as SDL gives mouse positions)
    int window_height = 0;
};

/// The engine's event for EVENT, if it is one (a key, the mouse, a finger or a lost focus).
[[nodiscard]] std::optional<InputEvent> input_event_of(const SDL_Event& event, const SdlGeometry& geometry);

/// The lifecycle event EVENT means, if any.
[[nodiscard]] std::optional<LifecycleEvent> lifecycle_event_of(const SDL_Event& event);

} // namespace engine
