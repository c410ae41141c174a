#include "platform/core/Routine.h"

#include "platform/base/Log.h"

#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        log_error(std::string("routine ended by an exception: ") + error.what());
    } catch (...) {
        log_error("routine ended by an unknown exception");
    }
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
