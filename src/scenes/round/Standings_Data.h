#pragma once
// The authored look of the round's standings board (assets/standings.json), read once per run and checked
// when read. The board hangs from the canvas's top-left corner; rows stack downwards from `position`.

#include "platform/base/Math.h"
#include "platform/core/AssetsFwd.h"
#include "platform/render/Color.h"

#include <string>
#include <vector>

struct Standings_Data {
    static constexpr const char* ASSET_FILE = "standings.json";
    engine::Vec2 position;          ///< the first row's top-left corner, canvas units from the top-left
    engine::Vec2 row_size{420, 70}; ///< one row's box
    float row_gap = 8.0f;           ///< between two rows
    float font_size = 46.0f;
    engine::Color background_colour, player_background_colour, name_colour, size_colour;
    std::vector<std::string> names;     ///< the rows' texts until the leaders' names are written, five
    engine::Vec2 marker_size{150, 100}; ///< the screen-edge marker of a rival: its plate, canvas units
    float marker_font_size = 34.0f;     ///< the marker's arrow and distance lines
    engine::Color marker_colour;        ///< the plate of a rival dressed without a jacket colour
    engine::Vec2 distance_position;     ///< the distance readout's middle, canvas units from the top centre
    engine::Vec2 distance_size{300, 110};
    float distance_font_size = 40.0f;
    engine::Color distance_colour; ///< behind the readout
    static Standings_Data load(const engine::AssetFields& fields);
};
