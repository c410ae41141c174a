#include "platform/browser/BrowserDataFolder.h"

#include "platform/base/Log.h"
#include "platform/browser/BrowserPage.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <string>
#include <utility>

namespace engine {

namespace {

std::function<void(bool)>& pending_ready() {
    static std::function<void(bool)> ready;
    return ready;
}

// The storage may be missing (no IndexedDB), refuse to open (a private window) or fail to read: each of
// those ends in memory only. Errors are caught here, because a throw from IDBFS would stop the page.
// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, data_folder_mount, (const char* path), {
    const folder = UTF8ToString(path);
    const store = Module.kalabalikStore = {lasting: false, copying: false, again: false, copied: 0, failed: 0};
    const done = function(lasting) {
        store.lasting = lasting;
        Module['_kalabalik_data_folder_ready'](lasting ? 1 : 0);
    };
    try {
        FS.mkdirTree(folder);
        if (typeof indexedDB === 'undefined' || indexedDB === null) {
            done(false);
            return;
        }
        FS.mount(IDBFS, {}, folder);
        FS.syncfs(true, function(error) {
            done(!error);
        });
    } catch (error) {
        done(false);
    }
});
// clang-format on

// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, data_folder_copy_out, (), {
    const store = Module.kalabalikStore;
    if (!store || !store.lasting) {
        return;
    }
    if (store.copying) {
        store.again = true;
        return;
    }
    const copy = function() {
        store.copying = true;
        store.again = false;
        FS.syncfs(false, function(error) {
            store.copying = false;
            if (error) {
                store.failed += 1;
            } else {
                store.copied += 1;
            }
            if (store.again) {
                copy();
            }
        });
    };
    copy();
});
// clang-format on

} // namespace

void open_browser_data_folder(const std::filesystem::path& folder, std::function<void(bool lasting)> ready) {
    pending_ready() = std::move(ready);
    data_folder_mount(folder.string().c_str());
}

void store_browser_data_folder() {
    data_folder_copy_out();
}

} // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void kalabalik_data_folder_ready(int lasting) {
    if (!lasting) {
        engine::log_item(engine::LogItem::BROWSER_NO_PERSISTENT_STORAGE,
                         "data folder: this page has no persistent storage; progress lives in memory only");
        engine::show_page_notice("Bu pencerede kalıcı depolama yok: ilerlemen yalnızca sayfa açıkken tutulur.");
    }
    std::function<void(bool)> ready = std::move(engine::pending_ready());
    if (ready) {
        ready(lasting != 0);
    }
}
