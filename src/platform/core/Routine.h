#pragma once
// Timed routines: C++20 coroutines hosted by a component and resumed by the frame loop (phase 4).
//
//   engine::Routine Fail_Routine() {
//       co_await engine::wait_seconds(2.0f);          // game time: stops while the time scale is 0
//       co_await engine::wait_real_seconds(1.0f);     // real time: runs at any time scale
//       co_await engine::next_frame();
//       co_await engine::wait_until([this] { return Ready; });
//   }
//   start_routine(Fail_Routine());                    // runs at once up to its first wait
//
// A routine ends when it returns, when its host component is removed, or when the host's object is
// deactivated. A routine that throws is ended with one error in the log. Never co_await inside a
// destructor or keep references to locals of a finished routine.

#include "platform/base/StdCompat.h" // <coroutine>

#include <functional>
#include <string>

namespace engine {

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NONE, GAME_SECONDS, REAL_SECONDS, NEXT_FRAME, CONDITION };
    Kind kind = Kind::NONE;
    double seconds = 0.0;              ///< duration, turned into a due time by the scheduler
    double due = 0.0;                  ///< game or real time at which it resumes
    bool scheduled = false;            ///< whether `due` has been computed
    std::function<bool()> condition{}; ///< for CONDITION
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (to the scheduler).
    Handle release() {
        Handle handle = m_handle;
        m_handle = {};
        return handle;
    }
    [[nodiscard]] bool valid() const { return static_cast<bool>(m_handle); }

  private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

/// Awaitable that stores its wait in the routine's promise.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Waits SECONDS of game time (scaled; never ends while the time scale is 0).
inline RoutineAwaiter wait_seconds(double seconds) {
    return {RoutineWait{.kind = RoutineWait::Kind::GAME_SECONDS, .seconds = seconds}};
}
/// Waits SECONDS of real time, whatever the time scale.
inline RoutineAwaiter wait_real_seconds(double seconds) {
    return {RoutineWait{.kind = RoutineWait::Kind::REAL_SECONDS, .seconds = seconds}};
}
/// Waits until the next frame's timed phase.
inline RoutineAwaiter next_frame() {
    return {RoutineWait{.kind = RoutineWait::Kind::NEXT_FRAME}};
}
/// Waits until CONDITION returns true; checked once per frame.
inline RoutineAwaiter wait_until(std::function<bool()> condition) {
    return {RoutineWait{.kind = RoutineWait::Kind::CONDITION, .condition = std::move(condition)}};
}

/// Names a started routine so it can be stopped; 0 is none.
using RoutineId = uint64_t;

} // namespace engine
