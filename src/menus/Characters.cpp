/*
 * Collects the object's children, in child order, as follower templates, so a template's place in
 * the list is the character index that Template_Of looks up.
 */
#include "menus/Characters.h"

#include "platform/base/Log.h"

void Characters::start() {
    for (engine::Object* child : object().children()) {
        Characters_List.emplace_back(child);
    }
    if (shop_System_Class != nullptr) {
        Character_Index = shop_System_Class->Selected_Character(Character_Index);
    }
}

engine::Object* Characters::Template_Of(int index) const {
    // The range tests come first so that an element is read only for an index inside the list.
    if (index < 0 || static_cast<size_t>(index) >= Characters_List.size() ||
        !Characters_List[static_cast<size_t>(index)]) {
        engine::log_error("Characters: no follower template for character index " + std::to_string(index));
        return nullptr;
    }
    return Characters_List[static_cast<size_t>(index)].get();
}
