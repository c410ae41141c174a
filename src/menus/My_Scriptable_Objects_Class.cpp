/*
 * Loads the rank ladder, checks it, and answers which points threshold comes next. The three lists
 * are read with the same entry limits so that one rank index fits them all, and the order of the
 * thresholds is checked once, at load.
 */
#include "menus/My_Scriptable_Objects_Class.h"

#include "platform/core/Assets.h"

namespace {

constexpr engine::Entries LADDER{RANK_COUNT, RANK_COUNT};

void check_ascending(const engine::AssetFields& fields, const std::vector<int>& thresholds) {
    for (size_t i = 1; i < thresholds.size(); ++i) {
        // Equal neighbours are refused as well: 100 followed by 100 fails at the second entry.
        if (thresholds[i] <= thresholds[i - 1]) {
            fields.fail("Rank_Reach_Points[" + std::to_string(i) + "]",
                        "thresholds must rise: " + std::to_string(thresholds[i]) + " after " +
                            std::to_string(thresholds[i - 1]));
        }
    }
}

} // namespace

const int* My_Scriptable_Objects_Class::Next_Threshold(int index) const {
    // Index -1, the value before any rank, leads to entry 0; with six entries index 4 leads to
    // entry 5 and index 5 gives null.
    const long next = static_cast<long>(index) + 1;
    if (next < 0 || next >= static_cast<long>(Rank_Reach_Points.size())) {
        return nullptr;
    }
    return &Rank_Reach_Points[static_cast<size_t>(next)];
}

My_Scriptable_Objects_Class My_Scriptable_Objects_Class::load(const engine::AssetFields& fields) {
    My_Scriptable_Objects_Class ranks;
    // The upper limit is 4, so an authored rank has a next entry on the ladder.
    ranks.Current_Rank_Index = fields.integer_or("Current_Rank_Index", -1, {-1, RANK_COUNT - 2});
    ranks.Current_Rank_Name = fields.text_or("Current_Rank_Name", "deneme");
    ranks.Next_Rank_Name = fields.text_or("Next_Rank_Name", "deneme");
    ranks.Current_Point = fields.integer_or("Current_Point", 0, {0, 1000000});
    ranks.Point_Bonus = fields.integer_or("Point_Bonus", 0, {0, 1000000});
    ranks.Rank_Reach_Points = fields.integers("Rank_Reach_Points", LADDER, {0, 1000000});
    check_ascending(fields, ranks.Rank_Reach_Points);
    ranks.Rank_Names = fields.texts("Rank_Names", LADDER);
    ranks.Rank_Icons = fields.texts("Rank_Icons", LADDER);
    return ranks;
}
