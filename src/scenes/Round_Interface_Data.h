#pragma once
// The authored values of the round's clock, popups and coin bar (assets/round_interface.json), read once
// per run and checked when read. Positions are canvas units from the canvas's top centre (popups: from
// its centre).

#include "platform/base/Math.h"
#include "platform/core/AssetsFwd.h"
#include "platform/render/Color.h"

#include <string>
#include <vector>

/// A text on the interface: where it sits, how large its box and its letters are, and its colour.
struct Interface_Text_Look {
    engine::Vec2 position, size;
    float font_size = 60.0f;
    engine::Color colour;
};

/// The words and colour of one popup.
struct Popup_Look {
    std::string text;
    engine::Color colour;
};

struct Round_Interface_Data {
    static constexpr const char* ASSET_FILE = "round_interface.json";
    float round_seconds = 0.0f; ///< the round's length on the clock (the file must give it)
    Interface_Text_Look clock, last_seconds;
    engine::Color last_seconds_plate; ///< behind the seconds display, over the main clock it replaces
    engine::Vec2 popup_position, popup_size, popup_background_size;
    float popup_font_size = 120.0f;
    engine::Color popup_background_colour;
    float crowd_popup_seconds = 1.5f; ///< the crowd and win popups, and their background
    std::vector<Popup_Look> crowd_popups; ///< one per crowd tier, five
    Popup_Look win_popup, time_out_popup;
    float time_out_seconds = 2.0f;
    Interface_Text_Look coins;
    engine::Vec2 coin_icon_position;
    float coin_icon_size = 74.0f;
    engine::Color coin_icon_colour;
    Interface_Text_Look points; ///< the points against the next rank's threshold
    std::string points_icon;     ///< a glyph before the points
    engine::Vec2 points_icon_position;
    Interface_Text_Look kills_icon; ///< a glyph before the kill count
    std::string kills_icon_text;
    static Round_Interface_Data load(const engine::AssetFields& fields);
};
