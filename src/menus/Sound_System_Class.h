#pragma once
// The settings mirror: the music and sound levels and the vibration switch as the settings panel last
// read them from the stored settings. One shared record for the run (assets/menus.json), which also
// holds the levels a first launch starts from.

#include "platform/core/AssetsFwd.h"

struct Sound_System_Class {
    static constexpr const char* ASSET_FILE = "menus.json";

    float Music_Level = 0.0f; ///< 0 to 1, also the master volume
    float Sound_Level = 0.0f; ///< 0 to 1
    int Vibration_State = 0;  ///< 1 on, 0 off

    /// The levels stored on a first launch, before the player has touched a slider (0 to 1).
    float First_Music_Level = 1.0f;
    float First_Sound_Level = 1.0f;

    static Sound_System_Class load(const engine::AssetFields& fields);
};
