#pragma once
// The authored values of the round's clock, popups and coin bar (assets/round_interface.json), read once
// per run and checked when read: the round's length, the interface's element tree (the popup container,
// the clock, the kill glyph, the coin bar) and the popups' words and looks.

#include "platform/base/Math.h"
#include "platform/core/AssetsFwd.h"
#include "platform/render/Color.h"
#include "scenes/shared/Panel_Elements.h"

#include <string>
#include <vector>

/// The words and colour of one popup.
struct Popup_Look {
    std::string text;
    engine::Color colour;
};

struct Round_Interface_Data {
    static constexpr const char* ASSET_FILE = "round_interface.json";
    std::string file;           ///< the real path it was read from: errors found while building from it name it
    float round_seconds = 0.0f; ///< the round's length on the clock (the file must give it)
    /// The canvas's round parts; "Panel_Popup" holds one popup at a time, "Timer" and "Time_2" hold the
    /// clock's two displays, "Coin_Bar" the coins and the points.
    std::vector<Panel_Element> elements;
    engine::Vec2 popup_size; ///< every popup's box: the size of the container that holds it
    engine::Vec2 popup_background_size;
    float popup_font_size = 0.0f;
    engine::Color popup_background_colour;
    float crowd_popup_seconds = 0.0f;     ///< the crowd and win popups, and their background
    std::vector<Popup_Look> crowd_popups; ///< one per crowd tier, five
    Popup_Look win_popup, time_out_popup;
    float time_out_seconds = 0.0f;
    static Round_Interface_Data load(const engine::AssetFields& fields);
};
