#pragma once
// The rank ladder and the player's place on it: one shared record for the run, authored in
// assets/ranks.json. The stored settings carry the rank across launches; this record carries it between
// the components of one run (the menu's rank display, the round's points label, the end screen's point).
// The three ladder lists have one entry per rank; levels (what a locked item waits for) count ranks.

#include "platform/core/AssetsFwd.h"

#include <string>
#include <vector>

/// The ladder's length: at least a first rank and one to reach, as authored beyond that.
constexpr int MIN_RANK_COUNT = 2;
constexpr int MAX_RANK_COUNT = 64;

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
    /// The level the player has reached: rank index i is level i + 1 (the rank icons count I, II, ...),
    /// 0 before the menu has read the stored rank.
    [[nodiscard]] int Reached_Level() const;
    /// The highest level the ladder reaches: its length.
    [[nodiscard]] int Top_Level() const;

    static My_Scriptable_Objects_Class load(const engine::AssetFields& fields);
};
