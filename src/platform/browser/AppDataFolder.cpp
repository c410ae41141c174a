#include "platform/client/AppDataFolder.h"

#include "platform/browser/BrowserDataFolder.h"

namespace engine {

// A page has one place of its own that lasts: the folder its persistent storage keeps (BrowserDataFolder.h).
std::filesystem::path app_data_folder(const std::optional<std::filesystem::path>& explicit_folder) {
    if (explicit_folder && !explicit_folder->empty()) {
        return *explicit_folder;
    }
    return BROWSER_DATA_FOLDER;
}

} // namespace engine
