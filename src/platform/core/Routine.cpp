#include "platform/core/Routine.h"

#include "platform/base/GuardedCall.h"

#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Runs in the handler, so the current exception is the routine's; the guard logs and ends it.
    call_guarded([] { std::rethrow_exception(std::current_exception()); }, [] { return "a routine"; });
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) {
            m_handle.destroy();
        }
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) {
        m_handle.destroy();
    }
}

} // namespace engine
