/*
 * Steps the cards with one text command, then looks up in the shop record which character stands
 * in slot 0. Cards write their new slot while they handle the command, so the lookup has to come
 * after the loop to find the new centre.
 */
#include "menus/Character_Select_System.h"

#include "menus/IClickable.h"
#include "menus/Menu_Sound.h"

IClickable* Clickable_Of(const engine::Ref<engine::Component>& entry) {
    // This is a cross cast: the reference holds the component base, while the card interface is a
    // separate base of the same object.
    return dynamic_cast<IClickable*>(entry.get());
}

void Character_Select_System::start() {
    for (engine::Component* card : object().get_components_in_children<engine::Component>()) {
        // Cards inactive at this moment are left out, and nothing here adds them later.
        if (dynamic_cast<IClickable*>(card) != nullptr && card->is_active_and_enabled()) {
            Clickables.emplace_back(card);
        }
    }
    Clikable_Object = Clickables;
}

void Character_Select_System::late_update() {
    Show_Centred_Name();
}

void Character_Select_System::Next_Character() {
    Step("next");
}

void Character_Select_System::Previous_Character() {
    Step("prev");
}

void Character_Select_System::Step(const std::string& state) {
    // Both lists are public and could come to differ in length, so the loop stops at the shorter
    // one.
    for (size_t i = 0; i < Clickables.size() && i < Clikable_Object.size(); ++i) {
        if (IClickable* card = Clickable_Of(Clikable_Object[i])) {
            card->Interaction(state);
        }
    }
    Show_Centred_Name();
    Menu_Sound(GameSound::Button_Click_2);
}

void Character_Select_System::Show_Centred_Name() {
    if (shop_System_Class == nullptr) {
        return;
    }
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        if (shop_System_Class->Character_Index[static_cast<size_t>(c)] == 0 &&
            static_cast<size_t>(c) < Name_Image_Array.size()) {
            Show_Picture(Name_Image_2, Name_Image_Array[static_cast<size_t>(c)], pictures);
        }
    }
}
