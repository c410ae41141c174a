#pragma once
// How the client reports an outside failure while making something: opening the window or context,
// compiling a shader, reading the font. Every creation step of the client returns one of these, so a
// failure travels up unchanged to `Client::open` and the caller sees its kind and one readable line.
// Misuse of the client (opening twice) is not a failure: it is a warning and a no-op.

#include "platform/base/Outcome.h"

namespace engine {

/// What kind of outside failure stopped a creation step.
enum class ClientFailure { NONE, NO_DISPLAY, VIDEO, WINDOW, CONTEXT, SHADER, FONT };

/// The outcome of a creation step: ok, or the failure and one line (`reason`) naming what failed and why.
using ClientResult = Outcome<ClientFailure>;

} // namespace engine
