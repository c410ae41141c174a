#pragma once
// The parts of the main menu scene, built in this order by Build_Main_Menu_Scene: the records checked,
// the sliding panels (main page, character carousel, wardrobe), the top bar, the bottom bar and the
// popups. They share what they build through `Menu_Build`.
//
// Names the session and the autopilot can find (paths from "Canvas"):
//   Panels/Main_Page/Play_Button, Panels/Main_Page/Waiting_Button, Panels/Main_Page/Wheel_Button,
//   Bottom_Bar/Main_Button, Bottom_Bar/Character_Button, Bottom_Bar/Wardrobe_Button,
//   Panels/Character_Panel/Next_Button, Panels/Character_Panel/Previous_Button,
//   Panels/Character_Panel/State_Button/{Select_Button, Buy_Button, Locked_Button},
//   Panels/Wardrobe_Panel/Tabs/Tab_{hat, jacket, shirt, trousers, shoes}, the tiles
//   Panels/Wardrobe_Panel/Page_<tab>/Tiles/Tile_<i>/{Select_Button, Buy_Button, Locked_Button},
//   Panels/Wardrobe_Panel/Colour_Panel/{Categories/Category_<Tshirts..>, Swatches/Swatch_<i>, Colour_Buy_Button},
//   Top_Bar/Settings_Button, Panels/Main_Page/Leaderboard_Button, and the popups Announcement_Popup,
//   Settings_Popup, Leaderboard_Popup (the tournament's top ten and the player's place), Wheel_Popup (its wheel
//   Dialog/Wheel spins while a pointer is held anywhere) and Waiting_Popup, each closed by its
//   Dialog/Close_Button (the waiting screen has none: it enters the round after 3 seconds), and
//   Notice/Banner/Text, the short notices (it takes no presses).

#include "menus/Character_Rotate.h"
#include "menus/Menu_Navigation_Class.h"
#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Picture_Book.h"
#include "menus/Shop_System_Class.h"
#include "menus/Sound_System_Class.h"
#include "platform/core/Object.h"
#include "scenes/menu/Main_Menu_Data.h"
#include "scenes/shared/Menu_Widgets.h"

#include <vector>

struct Character_Looks;

struct Menu_Build {
    engine::World& world;
    const Main_Menu_Data& data;
    My_Scriptable_Objects_Class* ranks = nullptr;
    Monetary_System_Class* wallet = nullptr;
    Shop_System_Class* shop = nullptr;
    Menu_Navigation_Class* navigation = nullptr;
    Sound_System_Class* sound_settings = nullptr;
    const Picture_Book* pictures = nullptr;
    const Character_Looks* looks = nullptr;
    engine::Object* canvas = nullptr;
    engine::Object* character_group = nullptr;
    engine::Object* main_page = nullptr;
    engine::Object* main_bar_button = nullptr;
    engine::Object* menu_controller = nullptr;
    engine::Object* settings_popup = nullptr;
    engine::Object* wheel_popup = nullptr;
    engine::Object* waiting_popup = nullptr;
    engine::Object* leaderboard_popup = nullptr;
    std::vector<engine::Object*> popups; ///< in the order Escape closes them last-first
};

/// Reads and checks every record the menu uses; an AssetError names the file and the field.
void Check_Menu_Records(Menu_Build& build);
/// The three sliding panels and their controller.
void Build_Menu_Panels(Menu_Build& build);
/// The wardrobe panel (tabs, category pages of tiles, accessories, colour panel) as the third panel.
engine::Object& Build_Wardrobe_Panel(Menu_Build& build, engine::Object& panels);
/// The settings button and the wallet, over every panel.
void Build_Top_Bar(Menu_Build& build);
/// The bottom navigation bar.
void Build_Bottom_Bar(Menu_Build& build);
/// The announcement, settings, wheel, waiting and leaderboard popups, and the buttons that open them.
void Build_Menu_Popups(Menu_Build& build);
/// The banner of short notices (Menu_Notice.h), over everything else: build it last.
void Build_Menu_Notice(Menu_Build& build);
/// What opens locked characters and garments at the level reached (Level_Unlocks.h).
void Add_Level_Unlocks(Menu_Build& build);

/// The text style NAME_size / NAME_colour of the palette and sizes ("title" → sizes.title, palette.title).
Text_Style Menu_Text(const Menu_Build& build, const std::string& name);
/// Binds BUTTON's clicks to ACTION, with the click sound first.
void On_Click(engine::Object& button, std::function<void()> action);
