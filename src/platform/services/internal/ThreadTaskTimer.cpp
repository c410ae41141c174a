/*
 * Runs delayed tasks one at a time on a single worker thread. Callers add tasks under a mutex and
 * wake the worker, which picks the earliest one due and sleeps until its time comes. Destruction
 * sets a flag, wakes the worker and joins it, so a running task is finished and the waiting ones
 * are dropped.
 */
#include "platform/services/internal/TaskTimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::services_internal {

namespace {

// A steady clock keeps the delays right when the system time is changed.
int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct TaskTimer::State {
    struct Task {
        int64_t due_ms;
        uint64_t order;
        std::function<void()> work;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Task> tasks;
    uint64_t order = 0;
    bool stopping = false;
    std::thread worker;

    void run_worker() {
        std::unique_lock lock(mutex);
        for (;;) {
            if (stopping) {
                return;
            }
            if (tasks.empty()) {
                wake.wait(lock);
                continue;
            }
            auto next = std::min_element(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) {
                return a.due_ms != b.due_ms ? a.due_ms < b.due_ms : a.order < b.order;
            });
            const int64_t now = steady_ms();
            if (next->due_ms > now) {
                // A new task or a stop ends this sleep early, and the loop then chooses again.
                // With a task due at 1300 and the time 1000 it sleeps 300 ms; one added for 1100
                // is then taken first.
                wake.wait_for(lock, std::chrono::milliseconds(next->due_ms - now));
                continue;
            }
            std::function<void()> work = std::move(next->work);
            tasks.erase(next);
            // The task runs unlocked so that it can call run_later itself without deadlock.
            lock.unlock();
            work();
            lock.lock();
        }
    }
};

TaskTimer::TaskTimer() : m_state(std::make_unique<State>()) {
    m_state->worker = std::thread([state = m_state.get()] { state->run_worker(); });
}

TaskTimer::~TaskTimer() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    m_state->worker.join();
}

void TaskTimer::run_later(int delay_ms, std::function<void()> task) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->tasks.push_back({steady_ms() + std::max(0, delay_ms), m_state->order++, std::move(task)});
    }
    m_state->wake.notify_one();
}

} // namespace engine::services_internal
