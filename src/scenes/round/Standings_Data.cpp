/*
 * Turns the fields of the standings file into a Standings_Data, giving each value a permitted
 * range as it is read. Positions may be negative because they are offsets from an anchor, while
 * boxes must have some extent. The result also serves the rival markers and the distance readout.
 */
#include "scenes/round/Standings_Data.h"

#include "platform/core/Assets.h"
#include "scenes/shared/Scene_Data.h"

namespace {

constexpr engine::Range STANDINGS_CANVAS{-2000.0, 2000.0};
constexpr engine::Range STANDINGS_BOX{1.0, 2000.0};

// The {2, 2} count demands exactly two numbers, which is why both can be indexed without a test;
// one range covers x and y alike.
engine::Vec2 read_vec2(const engine::AssetFields& fields, std::string_view key, engine::Range range) {
    const std::vector<float> values = fields.numbers(key, {2, 2}, range);
    return {values[0], values[1]};
}

} // namespace

Standings_Data Standings_Data::load(const engine::AssetFields& fields) {
    Standings_Data data;
    data.position = read_vec2(fields, "position", STANDINGS_CANVAS);
    data.row_size = read_vec2(fields, "row_size", STANDINGS_BOX);
    data.row_gap = fields.number("row_gap", {0.0, 200.0});
    data.font_size = fields.number("font_size", {8.0, 200.0});
    data.background_colour = Read_Colour(fields, "background_colour");
    data.player_background_colour = Read_Colour(fields, "player_background_colour");
    data.name_colour = Read_Colour(fields, "name_colour");
    data.size_colour = Read_Colour(fields, "size_colour");
    // Build_Standings indexes this list by row slot, so its length has to keep up with the number
    // of rows.
    data.names = fields.texts("names", {5, 5});
    data.marker_size = read_vec2(fields, "marker_size", {4.0, 400.0});
    data.marker_font_size = fields.number("marker_font_size", {8.0, 200.0});
    data.marker_colour = Read_Colour(fields, "marker_colour");
    data.distance_position = read_vec2(fields, "distance_position", STANDINGS_CANVAS);
    data.distance_size = read_vec2(fields, "distance_size", STANDINGS_BOX);
    data.distance_font_size = fields.number("distance_font_size", {8.0, 200.0});
    data.distance_colour = Read_Colour(fields, "distance_colour");
    return data;
}
