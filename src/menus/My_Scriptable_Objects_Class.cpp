/*
 * Loads the rank ladder from its asset and answers questions about places on it. Thresholds, names
 * and icons are parallel lists joined by rank index, so load checks that the thresholds rise and
 * that the lists are equally long before it returns the record. Indexes count from 0 and levels
 * from 1.
 */
#include "menus/My_Scriptable_Objects_Class.h"

#include "platform/core/Assets.h"

namespace {

constexpr engine::Entries LADDER{MIN_RANK_COUNT, MAX_RANK_COUNT};

// Equal neighbours fail too: 0, 100, 100 is reported at entry 2. Rank_Bar_Fill divides by the gap
// between neighbours, which must therefore not be 0.
void check_ascending(const engine::AssetFields& fields, const std::vector<int>& thresholds) {
    for (size_t i = 1; i < thresholds.size(); ++i) {
        if (thresholds[i] <= thresholds[i - 1]) {
            fields.fail("Rank_Reach_Points[" + std::to_string(i) + "]",
                        "thresholds must rise: " + std::to_string(thresholds[i]) + " after " +
                            std::to_string(thresholds[i - 1]));
        }
    }
}

} // namespace

// Index -1 gives the first threshold and the last rank gives null. The pointer leads into the
// vector, so it must not be kept across a change to the list.
const int* My_Scriptable_Objects_Class::Next_Threshold(int index) const {
    const long next = static_cast<long>(index) + 1;
    if (next < 0 || next >= static_cast<long>(Rank_Reach_Points.size())) {
        return nullptr;
    }
    return &Rank_Reach_Points[static_cast<size_t>(next)];
}

int My_Scriptable_Objects_Class::Reached_Level() const {
    return Current_Rank_Index < 0 ? 0 : Current_Rank_Index + 1;
}

int My_Scriptable_Objects_Class::Top_Level() const {
    return static_cast<int>(Rank_Reach_Points.size());
}

My_Scriptable_Objects_Class My_Scriptable_Objects_Class::load(const engine::AssetFields& fields) {
    My_Scriptable_Objects_Class ranks;
    // The upper bound is 63 whatever the ladder's real length, so readers still have to
    // range-check the index.
    ranks.Current_Rank_Index = fields.integer_or("Current_Rank_Index", -1, {-1, MAX_RANK_COUNT - 1});
    ranks.Current_Rank_Name = fields.text_or("Current_Rank_Name", "deneme");
    ranks.Next_Rank_Name = fields.text_or("Next_Rank_Name", "deneme");
    ranks.Current_Point = fields.integer_or("Current_Point", 0, {0, 1000000});
    ranks.Point_Bonus = fields.integer_or("Point_Bonus", 0, {0, 1000000});
    ranks.Rank_Reach_Points = fields.integers("Rank_Reach_Points", LADDER, {0, 1000000});
    check_ascending(fields, ranks.Rank_Reach_Points);
    ranks.Rank_Names = fields.texts("Rank_Names", LADDER);
    ranks.Rank_Icons = fields.texts("Rank_Icons", LADDER);
    const size_t count = ranks.Rank_Reach_Points.size();
    for (const auto& [field, length] :
         {std::pair{"Rank_Names", ranks.Rank_Names.size()}, std::pair{"Rank_Icons", ranks.Rank_Icons.size()}}) {
        if (length != count) {
            fields.fail(field, "has " + std::to_string(length) + " entries but Rank_Reach_Points has " +
                                   std::to_string(count) + ": one entry per rank in every list");
        }
    }
    return ranks;
}
