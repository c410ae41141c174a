/*
 * Moves the tutorial from page to page and on to the countdown by switching objects on and off; a
 * reference that gives no object is passed over.
 */
#include "menus/Tutorial.h"

namespace {

void set_active(engine::Ref<engine::Object>& node, bool active) {
    if (engine::Object* object = node.get()) {
        object->set_active(active);
    }
}

} // namespace

void Tutorial::Main_Tutorial_Close() {
    set_active(Main_Tutorial_Panel, false);
    set_active(Popup_Panel, true);
}

void Tutorial::Popup_Close() {
    engine::Object& self = object();
    self.set_active(false);
    if (engine::Object* parent = self.parent()) {
        if (engine::Object* root = parent->parent()) {
            root->set_active(false);
        }
    }
    // Reached even when the parent or root is absent.
    set_active(Coundown, true);
}
