#pragma once
// The rank ladder and the player's place on it: one shared record for the run, authored in
// assets/ranks.json. The stored settings carry the rank across launches; this record carries it between
// the components of one run (the menu's rank display, the round's points label, the end screen's point).

#include "platform/core/AssetsFwd.h"

#include <string>
#include <vector>

/// Ranks 0 to 5: the rank check reaches 4 at most, entry 5 is only the target after rank 4.
constexpr int RANK_COUNT = 6;

struct My_Scriptable_Objects_Class {
    static constexpr const char* ASSET_FILE = "ranks.json";

    int Current_Rank_Index = -1; ///< a fresh record's value; the menu overwrites it from the stored settings
    std::string Current_Rank_Name = "deneme";
    std::string Next_Rank_Name = "deneme";
    std::string Current_Rank_Icon, Next_Rank_Icon;
    int Current_Point = 0;
    int Point_Bonus = 0;
    std::vector<int> Rank_Reach_Points; ///< ascending; entry i is the points rank i needs
    std::vector<std::string> Rank_Names;
    std::vector<std::string> Rank_Icons; ///< picture names

    /// The threshold of the rank after INDEX, or none when the ladder has no such entry.
    [[nodiscard]] const int* Next_Threshold(int index) const;

    static My_Scriptable_Objects_Class load(const engine::AssetFields& fields);
};
