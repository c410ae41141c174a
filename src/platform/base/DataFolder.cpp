/*
 * Picks the player's data folder from the first source that has a value; it neither creates nor
 * checks the folder.
 */
#include "platform/base/DataFolder.h"

#include <cstdlib>

namespace engine {

std::filesystem::path resolve_data_folder(const std::optional<std::filesystem::path>& explicit_folder) {
    if (explicit_folder && !explicit_folder->empty()) {
        return *explicit_folder;
    }
    // An empty variable counts as unset, otherwise the result would be the relative path
    // "kalabalik".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "kalabalik";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "kalabalik";
    }
    return std::filesystem::path("kalabalik-data");
}

} // namespace engine
