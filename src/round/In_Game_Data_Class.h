#pragma once
// The round's shared record: every crowd's current size and the round's outcome.

#include "platform/core/AssetsFwd.h"

#include <array>
#include <string>

constexpr int CROWD_COUNT = 5;
/// The rivals' crowds: slots 1 to CROWD_COUNT - 1.
constexpr int RIVAL_COUNT = CROWD_COUNT - 1;

struct In_Game_Data_Class {
    static constexpr const char* ASSET_FILE = "round.json";

    int Kill = 0;
    /// Slot 0 the player's crowd, 1 to 4 the rivals'.
    std::array<int, CROWD_COUNT> Crowd_Sizes{};
    std::string Game_State = "null";
    /// The round's last seconds have begun (the round clock says so): every rival goes after the player,
    /// and a beaten crowd no longer shields its leader.
    bool Showdown = false;

    static In_Game_Data_Class load(const engine::AssetFields& fields);
};
