#pragma once
// The character shop: which of the ten characters are owned, which one is selected, prices and carousel
// slots. One shared record for the run; it starts from assets/shop.json at every launch, and
// Progress_Keeper.h keeps the shop states across launches.

#include "platform/core/AssetsFwd.h"

#include <array>
#include <string>

constexpr int CHARACTER_COUNT = 10;
/// The hidden tenth character.
constexpr int HIDDEN_CHARACTER_INDEX = 9;

struct Shop_System_Class {
    static constexpr const char* ASSET_FILE = "shop.json";

    std::array<std::string, CHARACTER_COUNT> Character_Name;
    std::array<std::string, CHARACTER_COUNT> Character_Aka;
    std::array<std::string, CHARACTER_COUNT> Shop_State;
    std::array<int, CHARACTER_COUNT> Price{};
    std::array<int, CHARACTER_COUNT> Character_Index{};
    std::array<int, CHARACTER_COUNT> Unlock_Level{};
    bool Restored = false; ///< the stored shop states have been taken over this run (Progress_Keeper.h)

    /// The selected character: the highest index whose state is "Selected", or FALLBACK when none is.
    [[nodiscard]] int Selected_Character(int fallback) const;
    /// Puts every "Locked" character whose `Unlock_Level` LEVEL reaches on sale ("Buy"); how many it opened.
    int Unlock_To(int level);

    static Shop_System_Class load(const engine::AssetFields& fields);
};

/// True for the four shop states shared by characters and clothes.
bool Is_Shop_State(const std::string& state);
