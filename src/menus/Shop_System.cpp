/*
 * Turns the state button's name into one of three actions on the character in carousel slot 0, the
 * centred one. The actions change the shop and wallet records in place and write nothing to the
 * stored settings themselves. The shop record is tested once at the entry, so the three helpers
 * use its pointer without a test.
 */
#include "menus/Shop_System.h"

#include "menus/Menu_Notice.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "state/Saturating.h"

void Shop_System::Interaction(const std::string& Button_Type) {
    if (shop_System_Class == nullptr) {
        return;
    }
    if (Button_Type == "Select_Button") {
        Select_Centred();
    } else if (Button_Type == "Buy_Button") {
        Buy_Centred();
    } else if (Button_Type == "Locked_Button") {
        Refuse_Locked();
    }
}

std::string Locked_Message(const std::string& what, int level) {
    return "Bu " + what + " " + std::to_string(level) + ".seviyede açılacaktır.";
}

void Shop_System::Refuse_Locked() {
    const Shop_System_Class& shop = *shop_System_Class;
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        const auto i = static_cast<size_t>(c);
        // The state is tested again, so a centred character that is not locked brings no notice.
        if (shop.Character_Index[i] == 0 && shop.Shop_State[i] == "Locked") {
            engine::log_info(Locked_Message("karakter", shop.Unlock_Level[i]));
            Show_Notice(world(), Notice::Locked_Level, shop.Unlock_Level[i]);
        }
    }
}

void Shop_System::Select_Centred() {
    Shop_System_Class& shop = *shop_System_Class;
    // The old choice is released before the centred one is marked; the other way round, this loop
    // would undo the new mark.
    for (std::string& state : shop.Shop_State) {
        if (state == "Selected") {
            state = "Selectable";
            engine::log_info("seçildi");
        }
    }
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        if (shop.Character_Index[static_cast<size_t>(c)] == 0) {
            shop.Shop_State[static_cast<size_t>(c)] = "Selected";
        }
    }
}

void Shop_System::Buy_Centred() {
    Shop_System_Class& shop = *shop_System_Class;
    // Only buying needs the wallet, so selecting and refusing work without one.
    if (monetary_System_Class == nullptr) {
        return;
    }
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        const auto i = static_cast<size_t>(c);
        if (shop.Character_Index[i] != 0) {
            continue;
        }
        // With 100 coins, a price of 100 is bought and 101 is refused.
        if (monetary_System_Class->Money < shop.Price[i]) {
            engine::log_info("Yeterli miktarda paranız bulunmamaktadır!");
            Show_Notice(world(), Notice::Not_Enough_Coins);
        } else {
            monetary_System_Class->Money = state::Spend(monetary_System_Class->Money, shop.Price[i]);
            // Buying does not select: the earlier choice stays until "Select_Button" arrives.
            shop.Shop_State[i] = "Selectable";
            engine::log_info("satın alındı");
        }
    }
}
