#pragma once
// Timed calls and timed routines, resumed in phase 4 of the frame.
//
// A timed call runs a named operation of a component once its game-time delay has passed; it is
// dropped when the component is removed. A routine is a coroutine hosted by a component; it ends when it
// returns, when its host is removed, or when the host's object is deactivated. Calls and routines added
// while the phase runs wait for the next frame. Owned by the World.

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void invoke(Component& target, std::string_view operation, double due_time);
    void cancel_invoke(const Component& target, std::string_view operation);
    [[nodiscard]] bool is_invoking(const Component& target, std::string_view operation) const;
    /// Runs ROUTINE up to its first wait, then keeps it; returns its id (0 if it finished at once).
    RoutineId start(Component& host, Routine routine, const Time& time);
    void stop(RoutineId id);
    void stop_all(const Component& host);
    [[nodiscard]] size_t routine_count() const { return m_routines.size(); }
    [[nodiscard]] size_t call_count() const { return m_calls.size(); }

    /// Phase 4: due calls in due order, then due routines in start order.
    void run(const Time& time);
    /// Ends everything (world teardown).
    void clear();

  private:
    struct TimedCall {
        Ref<Component> target;
        std::string operation;
        double due = 0.0;
        uint64_t sequence = 0;
        bool cancelled = false;
    };
    struct RunningRoutine {
        Ref<Component> host;
        Routine::Handle handle;
        RoutineId id = 0;
        bool stopped = false;
    };
    static uint64_t host_key(Handle handle) { return (uint64_t(handle.generation) << 32) | handle.index; }
    void run_calls(const Time& time);
    void run_routines(const Time& time);
    /// Resumes the routine; false when it has finished.
    static bool resume(RunningRoutine& routine, const Time& time);
    static void schedule_wait(RoutineWait& wait, const Time& time);
    static bool is_due(RoutineWait& wait, const Time& time);
    void sweep_routines();

    std::vector<TimedCall> m_calls;
    std::vector<RunningRoutine> m_routines;
    /// Routines in m_routines per host, so that removing a component that hosts none costs nothing.
    std::unordered_map<uint64_t, uint32_t> m_routines_per_host;
    uint64_t m_next_sequence = 1;
    RoutineId m_next_routine = 1;
    bool m_running = false;
};

} // namespace engine
