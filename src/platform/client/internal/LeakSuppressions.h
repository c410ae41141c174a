#pragma once
// The leak checker's view of the GL stack, in the sanitizer build only. Mesa, its LLVM back end, EGL
// and SDL keep allocations until the process ends, so every run that drew would end in a leak report
// and exit code 1. Their allocations are suppressed by library name, and the libraries are kept loaded
// (a leak in an unloaded library cannot be told apart from ours); leaks in our own code are still
// reported. The suppressions live in the same file as `keep_gl_libraries_loaded`, which the client
// calls, so every program that can draw links them; other builds make the call a no-op.

namespace engine::client_internal {

/// Pins the GL stack's libraries in memory for the leak checker (sanitizer builds; else nothing).
void keep_gl_libraries_loaded();

} // namespace engine::client_internal
