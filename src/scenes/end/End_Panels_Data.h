#pragma once
// The authored end screen, first-round tutorial and elimination popups (assets/end_panels.json), read
// once per run and checked when read.

#include "platform/core/AssetsFwd.h"
#include "platform/render/Color.h"
#include "scenes/round/Round_Interface_Data.h"
#include "scenes/shared/Panel_Elements.h"

#include <vector>

struct End_Panels_Data {
    static constexpr const char* ASSET_FILE = "end_panels.json";

    std::string file; ///< the real path it was read from: errors found while building from it name it
    std::vector<Panel_Element> end_screen;
    int coin_count = 10;             ///< coins in a claim's burst
    std::vector<float> coin_flights; ///< flight seconds of coin i at entry i (entry 0 unused)
    float coin_size = 90.0f;
    engine::Color coin_colour;
    std::vector<Panel_Element> tutorial;
    Popup_Look opponent_out, you_out;
    engine::Color opponent_out_background, you_out_background;
    float elimination_seconds = 1.5f;

    static End_Panels_Data load(const engine::AssetFields& fields);
};
