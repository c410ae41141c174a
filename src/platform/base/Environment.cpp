/*
 * Wraps the C library's environment calls in std::string.
 */
#include "platform/base/Environment.h"

#include <cstdlib>

namespace engine {

void set_environment_variable(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

void unset_environment_variable(const std::string& name) {
    ::unsetenv(name.c_str());
}

std::optional<std::string> environment_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // Copied, since a later setenv may invalidate getenv's pointer. A variable set to nothing
    // gives an empty string, not nullopt.
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace engine
