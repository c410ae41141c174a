#pragma once
// Where the player's data lives: stored settings, logs, analytics.

#include <filesystem>
#include <optional>

namespace engine {

/// The data folder: EXPLICIT if given (--data-dir), else $XDG_DATA_HOME/kalabalik, else
/// ~/.local/share/kalabalik, else ./kalabalik-data when there is no home at all.
std::filesystem::path resolve_data_folder(const std::optional<std::filesystem::path>& explicit_folder);

} // namespace engine
