#pragma once
// The one guard around code the engine calls on the game's behalf (component callbacks, contact callbacks,
// listeners, tween completions, animation events, routines): no exception crosses the frame.
//
// `call_guarded` runs the call; if it throws, one error is logged, "<what> threw: <reason>" (or "<what>
// threw an unknown exception"), and the frame goes on. WHAT is built only when something threw, so the
// guard costs nothing on the common path.

#include "platform/base/Log.h"

#include <exception>
#include <string>
#include <utility>

namespace engine {

/// Runs CALL; returns false (and logs DESCRIBE() as the thrower) when it threw. DESCRIBE returns a string.
template <class Call, class Describe> bool call_guarded(Call&& call, Describe&& describe) {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (const std::exception& error) {
        log_item(LogItem::CALL_THREW, std::string(describe()) + " threw: " + error.what());
    } catch (...) {
        log_item(LogItem::CALL_THREW, std::string(describe()) + " threw an unknown exception");
    }
    return false;
}

} // namespace engine
