#include "platform/services/internal/TaskTimer.h"

#include <algorithm>
#include <cstdint>
#include <emscripten/eventloop.h>
#include <map>

namespace engine::services_internal {

// Each task waits in the map under a key of its own until its browser timer fires; the browser keeps the
// order of equal delays. Those still waiting when this goes have their timers cleared.
struct TaskTimer::State {
    struct Waiting {
        State* state = nullptr;
        uint64_t key = 0;
        long timer = 0;
        std::function<void()> work;
    };
    std::map<uint64_t, std::unique_ptr<Waiting>> waiting;
    uint64_t next_key = 0;

    void fire(uint64_t key) {
        auto found = waiting.find(key);
        if (found == waiting.end()) {
            return;
        }
        std::function<void()> work = std::move(found->second->work);
        waiting.erase(found);
        work();
    }
};

TaskTimer::TaskTimer() : m_state(std::make_unique<State>()) {}

TaskTimer::~TaskTimer() {
    for (const auto& [key, waiting] : m_state->waiting) {
        emscripten_clear_timeout(waiting->timer);
    }
}

void TaskTimer::run_later(int delay_ms, std::function<void()> task) {
    State& state = *m_state;
    const uint64_t key = state.next_key++;
    auto waiting =
        std::make_unique<State::Waiting>(State::Waiting{.state = &state, .key = key, .work = std::move(task)});
    const auto on_timer = [](void* user) {
        const auto* fired = static_cast<const State::Waiting*>(user);
        fired->state->fire(fired->key);
    };
    waiting->timer = emscripten_set_timeout(on_timer, double(std::max(0, delay_ms)), waiting.get());
    state.waiting.emplace(key, std::move(waiting));
}

} // namespace engine::services_internal
