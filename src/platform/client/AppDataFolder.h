#pragma once
// Where the player's data lives on this platform: stored settings, logs, analytics.
//
// A folder given on the command line wins. On a phone the platform owns the answer: the app's private
// folder as SDL reports it (SDL_GetPrefPath; on Android the app's internal storage), the only place an
// app may write and the one that survives updates. On the desktop it is the XDG data folder
// (`resolve_data_folder`). Needs no open client; callable before anything else starts. Each platform set
// (Platform.h) defines it: the desktop's in platform/desktop/, the browser's in platform/browser/.

#include <filesystem>
#include <optional>

namespace engine {

/// The data folder: EXPLICIT if given, else the platform's folder for the app (see the header).
std::filesystem::path app_data_folder(const std::optional<std::filesystem::path>& explicit_folder);

} // namespace engine
