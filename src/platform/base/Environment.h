#pragma once
// This process's environment variables, as the libraries below the engine read them (OpenAL Soft's
// configuration file, SDL's display, the data folder's XDG_DATA_HOME). A variable set here is seen by
// later reads in this process and by every process it starts afterwards. Not thread-safe against
// other threads reading the environment: set variables before the libraries start.

#include <optional>
#include <string>

namespace engine {

/// Sets NAME to VALUE, replacing any value it had.
void set_environment_variable(const std::string& name, const std::string& value);
/// Removes NAME; nothing happens when it is not set.
void unset_environment_variable(const std::string& name);
/// NAME's value, or nothing when it is not set.
[[nodiscard]] std::optional<std::string> environment_variable(const std::string& name);

} // namespace engine
