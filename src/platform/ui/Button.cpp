#include "platform/ui/Button.h"

#include "platform/base/Log.h"
#include "platform/core/Object.h"

#include <string>

namespace engine {

void log_listener_failure(std::string_view what, const char* reason) {
    log_error(std::string("a listener of ") + std::string(what) + " threw: " + reason);
}

void Button::click() { notify_listeners(on_click_listeners, "the button '" + object().name + "'"); }

void Button::on_click(const PointerEvent& /*event*/) { click(); }

} // namespace engine
