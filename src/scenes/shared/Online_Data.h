#pragma once
// The authored online pieces (assets/online.json): the advert card, the name panel with its on-screen
// keyboard, and the advert settings, read once per run and checked when read.

#include "platform/core/AssetsFwd.h"
#include "scenes/shared/Panel_Elements.h"

#include <string>
#include <vector>

struct Online_Data {
    static constexpr const char* ASSET_FILE = "online.json";

    std::string file; ///< the real path it was read from: errors found while building from it name it
    std::vector<Panel_Element> advert_card; ///< needs "Advert_Overlay", "Advert_Countdown", "Advert_Close"
    std::string countdown_format;           ///< "{0}" is the seconds left
    std::string earned_text;
    std::vector<Panel_Element> name_panel; ///< needs "Username_Panel", "Username_Text", "Username_Confirm",
                                           ///< "Username_Close", "Username_Delete", "Username_Keys"
    std::vector<std::string> keys;         ///< the keyboard's letters, one UTF-8 character each
    int key_columns = 10;
    engine::Vec2 key_size{90, 110};
    float key_gap = 8.0f;
    engine::Color key_colour, key_text_colour;
    float key_font_size = 56.0f;
    int max_name_characters = 16;
    std::string advert_unit_id;
    std::vector<std::string> advert_test_devices;

    static Online_Data load(const engine::AssetFields& fields);
};
