/*
 * Collects its children once as models, then each frame activates the one at the selected index
 * and deactivates the others.
 */
#include "menus/Character_Group.h"

void Character_Group::start() {
    for (engine::Object* child : object().children()) {
        Characters.emplace_back(child);
    }
}

void Character_Group::update() {
    if (shop_System_Class != nullptr) {
        Index = shop_System_Class->Selected_Character(Index);
    }
    // An index outside the list hides every model, and Shown_Model then returns null.
    for (size_t i = 0; i < Characters.size(); ++i) {
        if (engine::Object* model = Characters[i].get()) {
            model->set_active(static_cast<int>(i) == Index);
        }
    }
    // Checked apart from the models: a character without a picture entry leaves the previous
    // picture in place.
    if (Index >= 0 && static_cast<size_t>(Index) < Name_Image_Array.size()) {
        Show_Picture(Name_Image, Name_Image_Array[static_cast<size_t>(Index)], pictures);
    }
}

engine::Object* Character_Group::Shown_Model() const {
    if (Index < 0 || static_cast<size_t>(Index) >= Characters.size()) {
        return nullptr;
    }
    return Characters[static_cast<size_t>(Index)].get();
}
