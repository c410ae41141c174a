/*
 * Turns pointer clicks and direct calls alike into one notification of the button's listeners.
 */
#include "platform/ui/Button.h"

#include "platform/core/Object.h"

#include <string>

namespace engine {

void Button::click() {
    notify_listeners(on_click_listeners, "the button '" + object().name + "'");
}

void Button::on_click(const PointerEvent& /*event*/) {
    click();
}

} // namespace engine
