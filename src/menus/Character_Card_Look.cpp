/*
 * Copies one entry of the shop record onto a card's badges and labels, without keeping any state
 * of its own.
 */
#include "menus/Character_Card_Look.h"

#include "platform/ui/TextLabel.h"

namespace {

void show(engine::Ref<engine::Object>& node, bool shown) {
    if (engine::Object* object = node.get()) {
        object->set_active(shown);
    }
}

} // namespace

void Character_Card_Look::late_update() {
    // Reordering the cards under their parent changes which character each one shows.
    const size_t character = object().sibling_index();
    if (shop_System_Class == nullptr || character >= CHARACTER_COUNT) {
        return;
    }
    const std::string& state = shop_System_Class->Shop_State[character];
    show(Lock_Badge, state == "Locked");
    show(Price_Badge, state == "Buy");
    show(Selected_Ribbon, state == "Selected");
    // Both texts are written in every state, even while their badge is hidden, so they are already
    // right when it appears.
    if (engine::TextLabel* level = Level_Text.get()) {
        level->text = std::to_string(shop_System_Class->Unlock_Level[character]);
    }
    if (engine::TextLabel* price = Price_Text.get()) {
        price->text = std::to_string(shop_System_Class->Price[character]);
    }
}
