/*
 * Chooses the app's data folder: a non-empty explicit path wins, then SDL's per-app folder on
 * Android and Apple builds, then whatever resolve_data_folder gives.
 */
#include "platform/client/AppDataFolder.h"

#include "platform/base/DataFolder.h"

#if defined(__ANDROID__) || defined(__APPLE__)
#include "platform/base/Log.h"

#include <SDL2/SDL.h>
#endif

namespace engine {

namespace {

#if defined(__ANDROID__) || defined(__APPLE__)
/// The phone's own folder for the app, or nothing (one error line) when SDL cannot give one.
std::optional<std::filesystem::path> phone_folder() {
    char* path = SDL_GetPrefPath("kalabalik", "kalabalik");
    if (path == nullptr) {
        log_item(LogItem::CLIENT_NO_DATA_FOLDER, std::string("no data folder from the platform: ") + SDL_GetError());
        return std::nullopt;
    }
    // The path copies the characters, so SDL's buffer can be released at once; it belongs to the
    // caller and must go back through SDL_free.
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}
#else
std::optional<std::filesystem::path> phone_folder() {
    return std::nullopt;
}
#endif

} // namespace

std::filesystem::path app_data_folder(const std::optional<std::filesystem::path>& explicit_folder) {
    if (explicit_folder && !explicit_folder->empty()) {
        return *explicit_folder;
    }
    if (std::optional<std::filesystem::path> folder = phone_folder()) {
        return *folder;
    }
    // Also reached on Android and Apple when SDL gave no folder; an empty explicit path is passed
    // on as none.
    return resolve_data_folder(std::nullopt);
}

} // namespace engine
