/*
 * Fills the settings mirror from the "Sound_System_Class" child of the asset's fields. All four
 * levels, first-launch ones included, are read with the range 0 to 1, the vibration switch with 0
 * to 1 as an integer.
 */
#include "menus/Sound_System_Class.h"

#include "platform/core/Assets.h"

Sound_System_Class Sound_System_Class::load(const engine::AssetFields& fields) {
    const engine::AssetFields mirror = fields.child("Sound_System_Class");
    constexpr engine::Range LEVEL{0.0, 1.0};
    return {.Music_Level = mirror.number("Music_Level", LEVEL),
            .Sound_Level = mirror.number("Sound_Level", LEVEL),
            .Vibration_State = mirror.integer("Vibration_State", {0, 1}),
            .First_Music_Level = mirror.number("First_Music_Level", LEVEL),
            .First_Sound_Level = mirror.number("First_Sound_Level", LEVEL)};
}
