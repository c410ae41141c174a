/*
 * Runs delayed component operations and coroutine routines once per frame, from two vectors whose
 * positions must hold while user code runs. Code called from here may add, cancel or stop entries,
 * so cancelling and stopping only set flags, and erasing waits until the loop concerned is over.
 * run() handles calls first, then routines, then frees the stopped coroutine frames. A routine's
 * wait lives in its promise: resume() clears it, the coroutine fills it in at its next co_await,
 * and schedule_wait() turns it into a due value that is_due() tests later.
 */
#include "platform/core/Scheduler.h"

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() {
    clear();
}

// The due time is an absolute game time, compared directly with Time::time, not a delay. The
// sequence number breaks ties between equal due times.
void Scheduler::invoke(Component& target, std::string_view operation, double due_time) {
    m_calls.push_back({Ref<Component>(target), std::string(operation), due_time, m_next_sequence++, false});
}

// An empty operation matches all calls of the target. Entries are only flagged, because
// run_calls() may be holding indices into the vector.
void Scheduler::cancel_invoke(const Component& target, std::string_view operation) {
    for (TimedCall& call : m_calls) {
        if (call.target.handle() == target.handle() && (operation.empty() || call.operation == operation)) {
            call.cancelled = true;
        }
    }
}

bool Scheduler::is_invoking(const Component& target, std::string_view operation) const {
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const TimedCall& call) {
        return !call.cancelled && call.target.handle() == target.handle() &&
               (operation.empty() || call.operation == operation);
    });
}

// Takes over the coroutine frame and runs its first stretch before storing it. A routine that
// finishes in that stretch is destroyed here and never enters the list or the per-host count.
RoutineId Scheduler::start(Component& host, Routine routine, const Time& time) {
    if (!routine.valid()) {
        return 0;
    }
    if (!host.object().active_in_hierarchy()) {
        log_item(LogItem::ROUTINE_HOST_INACTIVE,
                 std::string("routine not started: '") + host.object().name + "' is inactive");
        return 0;
    }
    RunningRoutine running{Ref<Component>(host), routine.release(), m_next_routine++, false};
    if (!resume(running, time)) {
        running.handle.destroy();
        return 0;
    }
    m_routines.push_back(running);
    ++m_routines_per_host[host_key(host.handle())];
    return running.id;
}

// The frame is not destroyed here because a routine may stop itself while it is executing;
// sweep_routines() frees it after the phase.
void Scheduler::stop(RoutineId id) {
    for (RunningRoutine& routine : m_routines) {
        if (routine.id == id) {
            routine.stopped = true;
        }
    }
}

void Scheduler::stop_all(const Component& host) {
    // Called for every component that is removed or deactivated: most host nothing.
    if (!m_routines_per_host.contains(host_key(host.handle()))) {
        return;
    }
    for (RunningRoutine& routine : m_routines) {
        if (routine.host.handle() == host.handle()) {
            routine.stopped = true;
        }
    }
}

void Scheduler::run(const Time& time) {
    m_running = true;
    run_calls(time);
    run_routines(time);
    m_running = false;
    // Stopped frames are freed only here, when neither loop is using an index or a handle any
    // more.
    sweep_routines();
}

void Scheduler::run_calls(const Time& time) {
    // Only calls present when the phase began, in due order; later ones wait a frame.
    std::vector<size_t> due;
    const size_t count = m_calls.size();
    for (size_t i = 0; i < count; ++i) {
        if (!m_calls[i].cancelled && m_calls[i].due <= time.time) {
            due.push_back(i);
        }
    }
    // Orders by due time, then by request: calls due at 2.0, 1.5 and 2.0 with sequences 1, 2 and 3
    // run as 2, 1, 3.
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        return m_calls[a].due != m_calls[b].due ? m_calls[a].due < m_calls[b].due
                                                : m_calls[a].sequence < m_calls[b].sequence;
    });
    for (size_t index : due) {
        // An earlier call of this same pass may have cancelled this one.
        if (m_calls[index].cancelled) {
            continue;
        }
        // Flagged before the call, so is_invoking() no longer counts it and the operation can
        // invoke itself again as a new entry. The name is copied because that new entry may
        // reallocate the vector.
        m_calls[index].cancelled = true;
        const std::string operation = m_calls[index].operation;
        Component* target = m_calls[index].target.get();
        if (target != nullptr && !target->call(operation)) {
            log_item(LogItem::TIMED_CALL_NO_OPERATION,
                     "timed call: " + std::string(target->type_name()) + " has no operation '" + operation + "'");
        }
    }
    std::erase_if(m_calls, [](const TimedCall& call) { return call.cancelled || !call.target.alive(); });
}

void Scheduler::run_routines(const Time& time) {
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_routines[i].stopped) {
            continue;
        }
        Component* host = m_routines[i].host.get();
        // Deactivating the host ends the routine for good; activating it again does not resume it.
        if (host == nullptr || !host->object().active_in_hierarchy()) {
            m_routines[i].stopped = true;
            continue;
        }
        if (!is_due(m_routines[i].handle.promise().wait, time)) {
            continue;
        }
        RunningRoutine running = m_routines[i]; // the vector may grow while it runs
        const bool alive = resume(running, time);
        if (!alive) {
            // Written to the vector entry, not to the copy, since sweep_routines() reads the flag
            // there.
            m_routines[i].stopped = true;
        }
    }
}

bool Scheduler::resume(RunningRoutine& routine, const Time& time) {
    RoutineWait& wait = routine.handle.promise().wait;
    // A suspension that stores no wait leaves Kind::NONE, which is handled like a wait for the
    // next frame.
    wait = {};
    routine.handle.resume();
    // Also true after an exception: the promise handles it, and the coroutine then stops at its
    // final suspend point with the frame still to be destroyed.
    if (routine.handle.done()) {
        return false;
    }
    schedule_wait(routine.handle.promise().wait, time);
    return true;
}

// Due values use the clock of their kind. At game time 10.0 a wait of 2 seconds is due at 12.0.
// For a frame wait the value is a frame number: begun during frame 7's updates it is due at 8, so
// frame 7's own timed phase passes it over.
void Scheduler::schedule_wait(RoutineWait& wait, const Time& time) {
    switch (wait.kind) {
    case RoutineWait::Kind::GAME_SECONDS:
        wait.due = time.time + wait.seconds;
        break;
    case RoutineWait::Kind::REAL_SECONDS:
        wait.due = time.unscaled_time + wait.seconds;
        break;
    case RoutineWait::Kind::NEXT_FRAME:
    case RoutineWait::Kind::NONE:
        wait.due = static_cast<double>(time.frame + 1);
        break;
    case RoutineWait::Kind::CONDITION:
        break;
    }
    wait.scheduled = true;
}

bool Scheduler::is_due(RoutineWait& wait, const Time& time) {
    switch (wait.kind) {
    case RoutineWait::Kind::GAME_SECONDS:
        return time.time >= wait.due;
    case RoutineWait::Kind::REAL_SECONDS:
        return time.unscaled_time >= wait.due;
    case RoutineWait::Kind::NEXT_FRAME:
    case RoutineWait::Kind::NONE:
        return static_cast<double>(time.frame) >= wait.due;
    case RoutineWait::Kind::CONDITION:
        // An empty condition counts as met, so it cannot hold a routine forever.
        return !wait.condition || wait.condition();
    }
    return true;
}

void Scheduler::sweep_routines() {
    for (RunningRoutine& routine : m_routines) {
        if (routine.stopped && routine.handle) {
            routine.handle.destroy();
            routine.handle = {};
        }
    }
    std::erase_if(m_routines, [this](const RunningRoutine& routine) {
        if (routine.handle) {
            return false;
        }
        // The Ref still holds its handle value after the host is gone, so the key matches the one
        // counted in start(). The entry is erased at zero, which keeps the early exit in
        // stop_all() accurate.
        const auto counted = m_routines_per_host.find(host_key(routine.host.handle()));
        if (counted != m_routines_per_host.end() && --counted->second == 0) {
            m_routines_per_host.erase(counted);
        }
        return true;
    });
}

void Scheduler::clear() {
    for (RunningRoutine& routine : m_routines) {
        if (routine.handle) {
            routine.handle.destroy();
        }
    }
    m_routines.clear();
    m_routines_per_host.clear();
    m_calls.clear();
}

} // namespace engine
