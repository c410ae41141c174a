#pragma once
// Runs tasks after a delay, away from the caller: what stands for the network behind the desktop's
// adverts. On the desktop a worker thread runs them, in the order they fall due (ties in the order they
// were asked for), and `run_later` may be called from any thread. A page has one thread: there the
// browser's timers run them on it, between frames, in the same order. Tasks that have not run when the
// timer goes are dropped, never run.

#include <functional>
#include <memory>

namespace engine::services_internal {

class TaskTimer {
  public:
    TaskTimer();
    ~TaskTimer();
    TaskTimer(const TaskTimer&) = delete;
    TaskTimer& operator=(const TaskTimer&) = delete;

    /// Runs TASK once DELAY_MS milliseconds (0 or more) have passed.
    void run_later(int delay_ms, std::function<void()> task);

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace engine::services_internal
