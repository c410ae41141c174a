/*
 * Loads the positions, sizes, words, colours and durations of the round's interface into one
 * Round_Interface_Data. The load function goes through the timer, popups, coins, points and kills
 * sections in turn, and numbers and vectors are read against a range, so a bad value is caught
 * here and not on screen. Two small readers cover the shapes that recur: a text's look and a
 * popup's words and colour. Every field is assigned, so the defaults in the struct do not act as
 * fallbacks.
 */
#include "scenes/Round_Interface_Data.h"

#include "platform/core/Assets.h"
#include "scenes/Scene_Data.h"

namespace {

constexpr engine::Range INTERFACE_CANVAS{-2000.0, 2000.0}; // reference canvas units
constexpr engine::Range INTERFACE_BOX{1.0, 4000.0};
constexpr engine::Range INTERFACE_LETTERS{8.0, 600.0};
constexpr engine::Range ROUND_SECONDS{1.0, 3600.0}; // a round of no time ends before it is shown
// Fewest and most entries, so exactly five. The popup builder pairs each look by index with an
// entry of CROWD_POPUP_TIERS, so the two have to change together.
constexpr engine::Entries CROWD_TIERS{5, 5};

Interface_Text_Look read_text_look(const engine::AssetFields& fields) {
    return {.position = Read_Vec2(fields, "position", INTERFACE_CANVAS),
            .size = Read_Vec2(fields, "size", INTERFACE_BOX),
            .font_size = fields.number("font_size", INTERFACE_LETTERS),
            .colour = Read_Colour(fields, "colour")};
}

Popup_Look read_popup(const engine::AssetFields& fields) {
    return {.text = fields.text("text"), .colour = Read_Colour(fields, "colour")};
}

} // namespace

Round_Interface_Data Round_Interface_Data::load(const engine::AssetFields& fields) {
    Round_Interface_Data data;
    const engine::AssetFields timer = fields.child("timer");
    data.round_seconds = timer.number("round_seconds", ROUND_SECONDS);
    // The clock's look sits directly in the timer section beside round_seconds, while the seconds
    // display has a nested section that also holds its plate's colour.
    data.clock = read_text_look(timer);
    data.last_seconds = read_text_look(timer.child("last_seconds"));
    data.last_seconds_plate = Read_Colour(timer.child("last_seconds"), "plate_colour");
    const engine::AssetFields popups = fields.child("popups");
    data.popup_position = Read_Vec2(popups, "position", INTERFACE_CANVAS);
    data.popup_size = Read_Vec2(popups, "size", INTERFACE_BOX);
    data.popup_font_size = popups.number("font_size", INTERFACE_LETTERS);
    data.popup_background_size = Read_Vec2(popups, "background_size", INTERFACE_BOX);
    data.popup_background_colour = Read_Colour(popups, "background_colour");
    // Also sets how long the win popup stays; the time-out popup has a duration of its own.
    data.crowd_popup_seconds = popups.number("crowd_seconds", {0.1, 30.0});
    for (const engine::AssetFields& tier : popups.list("crowd", CROWD_TIERS)) {
        data.crowd_popups.push_back(read_popup(tier));
    }
    data.win_popup = read_popup(popups.child("win"));
    const engine::AssetFields time_out = popups.child("time_out");
    data.time_out_popup = read_popup(time_out);
    data.time_out_seconds = time_out.number("seconds", {0.1, 30.0});
    const engine::AssetFields coins = fields.child("coins");
    // Only the letter size is authored. The box is 300 wide and 1.2 times the letter size high, so
    // a size of 50 gives 300 by 60. The points and the kill glyph follow the same rule with widths
    // of 360 and 120.
    data.coins = {.position = Read_Vec2(coins, "position", INTERFACE_CANVAS),
                  .size = {300.0f, coins.number("size", INTERFACE_LETTERS) * 1.2f},
                  .font_size = coins.number("size", INTERFACE_LETTERS),
                  .colour = Read_Colour(coins, "colour")};
    data.coin_icon_position = Read_Vec2(coins, "icon_position", INTERFACE_CANVAS);
    // One number for both sides, as the icon is built square.
    data.coin_icon_size = coins.number("icon_size", INTERFACE_BOX);
    data.coin_icon_colour = Read_Colour(coins, "icon_colour");
    const engine::AssetFields points = fields.child("points");
    data.points = {.position = Read_Vec2(points, "position", INTERFACE_CANVAS),
                   .size = {360.0f, points.number("size", INTERFACE_LETTERS) * 1.2f},
                   .font_size = points.number("size", INTERFACE_LETTERS),
                   .colour = Read_Colour(points, "colour")};
    // The glyph has no size or colour here because the builder copies those of the points.
    data.points_icon = points.text("icon");
    data.points_icon_position = Read_Vec2(points, "icon_position", INTERFACE_CANVAS);
    const engine::AssetFields kills = fields.child("kills");
    data.kills_icon_text = kills.text("icon");
    data.kills_icon = {.position = Read_Vec2(kills, "icon_position", INTERFACE_CANVAS),
                       .size = {120.0f, kills.number("icon_size", INTERFACE_LETTERS) * 1.2f},
                       .font_size = kills.number("icon_size", INTERFACE_LETTERS),
                       .colour = Read_Colour(kills, "icon_colour")};
    return data;
}
