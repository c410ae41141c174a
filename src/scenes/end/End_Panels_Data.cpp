/*
 * Reads the end panels' record from its asset fields, stating each number's accepted range beside
 * its key, so that the builder can use the values without testing them again.
 */
#include "scenes/end/End_Panels_Data.h"

#include "platform/core/Assets.h"
#include "scenes/shared/Scene_Data.h"

End_Panels_Data End_Panels_Data::load(const engine::AssetFields& fields) {
    End_Panels_Data data;
    data.file = fields.file();
    const engine::AssetFields end = fields.child("end_screen");
    data.end_screen = Read_Panel_Elements(end, "elements");
    // Zero is allowed: the burst then has no coins, but the list below still needs 0 + 1 = 1
    // entry. At the upper end, 64 coins need 65 entries, which is exactly the limit there.
    data.coin_count = end.integer("coin_count", {0, 64});
    // Coin i flies for entry i, so a burst of N coins needs N + 1 entries.
    data.coin_flights = end.numbers("coin_flight_seconds", {static_cast<size_t>(data.coin_count) + 1, 65}, {0.0, 10.0});
    data.coin_size = end.number("coin_size", {4.0, 600.0});
    data.coin_colour = Read_Colour(end, "coin_colour");
    data.tutorial = Read_Panel_Elements(fields.child("tutorial"), "elements");
    const engine::AssetFields popups = fields.child("elimination_popups");
    const engine::AssetFields opponent = popups.child("opponent");
    const engine::AssetFields you = popups.child("you");
    data.opponent_out = {.text = opponent.text("text"), .colour = Read_Colour(opponent, "colour")};
    data.opponent_out_background = Read_Colour(opponent, "background");
    data.you_out = {.text = you.text("text"), .colour = Read_Colour(you, "colour")};
    data.you_out_background = Read_Colour(you, "background");
    data.elimination_seconds = popups.number("seconds", {0.1, 30.0});
    return data;
}
