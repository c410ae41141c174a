#pragma once
// How long ago the program started: for start-up figures (the first frame of a launch) in logs and reports.
//
// The clock starts in the program's first static initialiser, that is once the system has loaded the
// program and its libraries and before any of the program's own code runs; what the loader spent before
// that is not counted. Steady: never moved by a change of the wall clock. Any thread.

namespace engine {

/// Milliseconds since the program started (see the header).
[[nodiscard]] double milliseconds_since_launch();

} // namespace engine
