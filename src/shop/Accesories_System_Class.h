#pragma once
// The accessory list: one shared record for the run, from the "Accesories" object of
// assets/wardrobe.json. Only the states are used: the accessory buttons set entries to "Selected".

#include "platform/core/AssetsFwd.h"

#include <string>
#include <vector>

struct Accesories_System_Class {
    static constexpr const char* ASSET_FILE = "wardrobe.json";

    std::vector<std::string> Accesories_Name;
    std::vector<int> Price;
    std::vector<int> Unlock_Level;
    std::vector<std::string> Icons;
    std::vector<std::string> Shop_State;

    /// Throws AssetError naming the field when the lists differ in length or a state is unknown.
    static Accesories_System_Class load(const engine::AssetFields& fields);
};
