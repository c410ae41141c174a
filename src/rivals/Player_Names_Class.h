#pragma once
// The names drawn for the rival leaders.

#include "platform/core/AssetsFwd.h"

#include <string>
#include <vector>

struct Player_Names_Class {
    static constexpr const char* ASSET_FILE = "rivals.json";

    std::vector<std::string> Player_Names;

    static Player_Names_Class load(const engine::AssetFields& fields);
};
