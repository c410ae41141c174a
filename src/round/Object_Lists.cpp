/*
 * Switches objects on or off through references that may be empty, the list form working entry by
 * entry.
 */
#include "round/Object_Lists.h"

void Set_Active(engine::Ref<engine::Object>& object, bool active) {
    if (engine::Object* found = object.get()) {
        found->set_active(active);
    }
}

void Set_All_Active(std::vector<engine::Ref<engine::Object>>& objects, bool active) {
    for (auto& object : objects) {
        Set_Active(object, active);
    }
}
