#pragma once
// Which of the main menu's three sliding panels is shown: "Main_Menu", "Character" or "Accessory".
// One shared record for the run (assets/menus.json), so the value outlives the menu scene; the menu
// controller puts it back to "Main_Menu" when the menu is left.

#include "platform/core/AssetsFwd.h"

#include <string>

inline constexpr const char* MENU_STATE_MAIN = "Main_Menu";
inline constexpr const char* MENU_STATE_CHARACTER = "Character";
inline constexpr const char* MENU_STATE_ACCESSORY = "Accessory";

struct Menu_Navigation_Class {
    static constexpr const char* ASSET_FILE = "menus.json";

    std::string Menu_State = MENU_STATE_MAIN;

    static Menu_Navigation_Class load(const engine::AssetFields& fields);
};
