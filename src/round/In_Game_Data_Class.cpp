/*
 * Builds the round record from its asset, defaulting Kill to 0 and Game_State to "null"; crowd
 * sizes start at zero.
 */
#include "round/In_Game_Data_Class.h"

#include "platform/core/Assets.h"

In_Game_Data_Class In_Game_Data_Class::load(const engine::AssetFields& fields) {
    In_Game_Data_Class data;
    const engine::AssetFields record = fields.child("In_Game_Data_Class");
    data.Kill = record.integer_or("Kill", 0, {0, 1000000});
    data.Game_State = record.text_or("Game_State", "null");
    return data;
}
