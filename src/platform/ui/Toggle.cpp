/*
 * Stores a switch's on/off state and keeps its checkmark in step with it.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Object.h"

namespace engine {

void Toggle::set_is_on(bool on) {
    if (on == m_is_on) {
        return;
    }
    set_is_on_without_notify(on);
    // The state is already stored here, so a listener that reads is_on() sees the new value.
    notify_listeners<bool>(on_value_changed_listeners, "the switch '" + object().name + "'", on);
}

void Toggle::set_is_on_without_notify(bool on) {
    m_is_on = on;
    show_checkmark();
}

void Toggle::show_checkmark() const {
    if (Object* mark = checkmark.get()) {
        mark->set_active(m_is_on);
    }
}

} // namespace engine
