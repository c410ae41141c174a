#pragma once
// The browser's data folder (Platform.h, item 5): a folder of the page's file system that the page's
// persistent storage keeps (emscripten's IDBFS, in IndexedDB), so stored settings, the log and the
// analytics survive a reload and a closed tab.
//
// `open_browser_data_folder` mounts the folder and copies in what the storage holds, which the browser
// does asynchronously: READY runs once it is done, before which nothing may read the folder. Files are
// then read and written as on the desktop (SQLite's own rules: a damaged file is moved aside, nothing
// healthy is thrown away); `store_browser_data_folder` copies what changed out to the storage, which is
// what makes a write last. Copies run one at a time; one asked for while another runs follows it, so
// the last state always reaches the storage.
// Where the page has no persistent storage (a private window, storage refused, no IndexedDB) READY is
// told so: the folder lives in the page's memory only, stores do nothing, and one notice on the page
// says so (in Turkish). The page can read how the copies stand (for tests): `Module.kalabalikStore`
// holds `lasting`, `copying`, `copied` and `failed`.

#include <filesystem>
#include <functional>

namespace engine {

/// The page's data folder, mounted at first use.
inline constexpr const char* BROWSER_DATA_FOLDER = "/kalabalik";

/// Mounts FOLDER and fills it from the page's storage; then calls READY(true), or READY(false) when
/// nothing written there will outlive the page. Call once.
void open_browser_data_folder(const std::filesystem::path& folder, std::function<void(bool lasting)> ready);

/// Copies the folder's changes out to the page's storage (after the one running, if any); a no-op for
/// a folder in memory only or before it was opened.
void store_browser_data_folder();

} // namespace engine
