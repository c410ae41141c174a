#include "platform/browser/BrowserPage.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <string>

namespace engine {

namespace {

// textContent, never innerHTML: the words are the game's, but the page treats them as text whatever they hold.
// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, page_show_message, (const char* text), {
    const message = document.getElementById('message');
    const canvas = document.getElementById('canvas');
    if (message) {
        message.textContent = UTF8ToString(text);
        message.hidden = false;
    }
    if (canvas) {
        canvas.hidden = true;
    }
});
// clang-format on

// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, page_show_notice, (const char* text), {
    const notice = document.getElementById('notice');
    if (!notice) {
        return;
    }
    notice.textContent = UTF8ToString(text);
    notice.hidden = false;
    const hide = function() { notice.hidden = true; };
    notice.addEventListener('pointerdown', hide, {once: true});
    setTimeout(hide, 6000);
});
// clang-format on

} // namespace

void show_page_message(std::string_view text) {
    page_show_message(std::string(text).c_str());
}

void show_page_notice(std::string_view text) {
    page_show_notice(std::string(text).c_str());
}

} // namespace engine
