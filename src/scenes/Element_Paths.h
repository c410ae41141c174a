#pragma once
// Where the interface's parts hang in the scenes' trees, as `World::find` takes them ("Canvas/Panels/..."):
// the builders name the parts by these paths' last names (Element_Name), and the autopilot and the tests
// find them by the whole paths. A part that is renamed, in a builder or in its JSON tree, then fails
// Element_Paths_Test, which looks for every path here in the scenes as built, rather than an autopilot
// that presses nothing at run time.
// Only the parts someone outside their builder looks for are here; a builder's own inner parts stay
// its own. Parts made one per entry (a wardrobe tab, tile or swatch) take their entry's name or number
// after a prefix (Wardrobe_Part).

#include "shop/Character_Class.h"

#include <string>
#include <string_view>

/// The last name of PATH: what the builder calls the part (a pointer into PATH, so it ends as PATH does).
constexpr const char* Element_Name(const char* path) {
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '/') {
            name = at + 1;
        }
    }
    return name;
}

/// The root of every scene's interface.
inline constexpr const char* CANVAS_PATH = "Canvas";

// The main menu: the bottom bar's page buttons, the pages, and the popups.
inline constexpr const char* MENU_BOTTOM_BAR = "Canvas/Bottom_Bar";
inline constexpr const char* MENU_MAIN_BUTTON = "Canvas/Bottom_Bar/Main_Button";
inline constexpr const char* MENU_CHARACTER_BUTTON = "Canvas/Bottom_Bar/Character_Button";
inline constexpr const char* MENU_WARDROBE_BUTTON = "Canvas/Bottom_Bar/Wardrobe_Button";
inline constexpr const char* MENU_PANELS = "Canvas/Panels";
inline constexpr const char* MENU_MAIN_PAGE = "Canvas/Panels/Main_Page";
inline constexpr const char* MENU_PLAY_BUTTON = "Canvas/Panels/Main_Page/Play_Button";
inline constexpr const char* MENU_WAITING_BUTTON = "Canvas/Panels/Main_Page/Waiting_Button";
inline constexpr const char* MENU_WHEEL_BUTTON = "Canvas/Panels/Main_Page/Wheel_Button";
inline constexpr const char* MENU_CHARACTER_PANEL = "Canvas/Panels/Character_Panel";
inline constexpr const char* MENU_NEXT_CHARACTER = "Canvas/Panels/Character_Panel/Next_Button";
inline constexpr const char* MENU_PREVIOUS_CHARACTER = "Canvas/Panels/Character_Panel/Previous_Button";
inline constexpr const char* MENU_CHARACTER_STATE = "Canvas/Panels/Character_Panel/State_Button";
inline constexpr const char* MENU_CHARACTER_SELECT = "Canvas/Panels/Character_Panel/State_Button/Select_Button";
inline constexpr const char* MENU_CHARACTER_BUY = "Canvas/Panels/Character_Panel/State_Button/Buy_Button";
inline constexpr const char* MENU_WARDROBE_PANEL = "Canvas/Panels/Wardrobe_Panel";
// A menu popup is a dialog under its own name, closed by its close button.
inline constexpr const char* MENU_SETTINGS_POPUP = "Canvas/Settings_Popup";
inline constexpr const char* MENU_SETTINGS_CLOSE = "Canvas/Settings_Popup/Dialog/Close_Button";
inline constexpr const char* MENU_WHEEL_POPUP = "Canvas/Wheel_Popup";
inline constexpr const char* MENU_WHEEL = "Canvas/Wheel_Popup/Dialog/Wheel";
inline constexpr const char* MENU_WHEEL_CLOSE = "Canvas/Wheel_Popup/Dialog/Close_Button";
inline constexpr const char* MENU_ANNOUNCEMENT_POPUP = "Canvas/Announcement_Popup";
inline constexpr const char* MENU_ANNOUNCEMENT_CLOSE = "Canvas/Announcement_Popup/Dialog/Close_Button";
inline constexpr const char* POPUP_DIALOG = "Dialog";
inline constexpr const char* POPUP_CLOSE_BUTTON = "Close_Button";

// The wardrobe's parts under MENU_WARDROBE_PANEL: a tab and a page per garment, a tile per variant with its
// buttons, and the colour panel's category per garment kind and swatch per variant.
inline constexpr const char* WARDROBE_TAB_PREFIX = "Tabs/Tab_";
inline constexpr const char* WARDROBE_PAGE_PREFIX = "Page_";
inline constexpr const char* WARDROBE_TILE_PREFIX = "Tiles/Tile_";
inline constexpr const char* WARDROBE_COLOUR_PANEL = "Colour_Panel";
inline constexpr const char* WARDROBE_CATEGORY_PREFIX = "Colour_Panel/Categories/Category_";
inline constexpr const char* WARDROBE_SWATCH_PREFIX = "Colour_Panel/Swatches/Swatch_";
/// The wardrobe's tabs in strip order: each one's name part ("Tab_hat", "Page_hat") and the garments it shows
/// (whose colour panel category is "Category_" + Clothes_Type_Name).
struct Wardrobe_Tab {
    const char* name;
    Clothes_Type type;
};
inline constexpr Wardrobe_Tab WARDROBE_TABS[] = {{"hat", Clothes_Type::Hats},
                                                 {"jacket", Clothes_Type::Jackets},
                                                 {"shirt", Clothes_Type::Tshirts},
                                                 {"trousers", Clothes_Type::Trousers},
                                                 {"shoes", Clothes_Type::Shoes}};
/// A tile's (and a character card's state's) buttons.
inline constexpr const char* SELECT_BUTTON = "Select_Button";
inline constexpr const char* BUY_BUTTON = "Buy_Button";

/// "Canvas/Panels/Wardrobe_Panel/" + PREFIX + ENTRY: a wardrobe part made for one entry.
inline std::string Wardrobe_Part(std::string_view prefix, std::string_view entry) {
    return std::string(MENU_WARDROBE_PANEL) + "/" + std::string(prefix) + std::string(entry);
}
/// The name a builder gives the part for one entry: PREFIX's last name + ENTRY ("Tab_" + "hat").
inline std::string Wardrobe_Part_Name(const char* prefix, std::string_view entry) {
    return Element_Name(prefix) + std::string(entry);
}

// The round: the first round's tutorial, the advert card, the end screen's buttons.
inline constexpr const char* TUTORIAL = "Canvas/First_Tutorial";
inline constexpr const char* TUTORIAL_MAIN_CLOSE = "Canvas/First_Tutorial/Main_Tutorial_Panel/Main_Close";
inline constexpr const char* TUTORIAL_POPUP_CLOSE = "Canvas/First_Tutorial/Popup_Panel/Popup_Close";
inline constexpr const char* ADVERT_CARD = "Canvas/Advert_Card";
inline constexpr const char* ADVERT_CLOSE = "Canvas/Advert_Card/Advert_Overlay/Advert_Close";
inline constexpr const char* END_SCREEN = "Canvas/End_Screen";
inline constexpr const char* END_CLAIM_BUTTON = "Canvas/End_Screen/Card/Button_Claim";
inline constexpr const char* END_DOUBLED_CLAIM_BUTTON = "Canvas/End_Screen/Card/Button_x2";
inline constexpr const char* END_CONTINUE_BUTTON = "Canvas/End_Screen/Card/Continue_Button";

// The tournament name panel, in whichever scene shows it (it is looked for by its name alone): its keys
// are KEY_PREFIX + the key's character.
inline constexpr const char* NAME_PANEL = "Username_Panel";
inline constexpr const char* NAME_PANEL_KEYS = "Username_Keys";
inline constexpr const char* NAME_PANEL_KEY_PREFIX = "Key_";
inline constexpr const char* NAME_PANEL_CONFIRM = "Username_Confirm";
inline constexpr const char* NAME_PANEL_CLOSE = "Username_Close";
