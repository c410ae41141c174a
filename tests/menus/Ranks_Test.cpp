/*
 * Checks the rank ladder as data, without a world or a menu. One test loads the authored ladder
 * and compares its top level with the highest level that a character or a piece of clothing waits
 * for, so nothing stays locked for good. The other takes the same JSON, spoils one thing in a
 * fresh copy for each case, and expects loading to throw an error that names the field at fault.
 */
#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Assets.h"
#include "shop/Character_Class.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The field a broken ladder is refused at, or "" when it loads.
std::string refused_field(const nlohmann::json& ladder) {
    // Only the asset error is turned into a field name; an exception of another type leaves the
    // helper and fails the test.
    try {
        (void)My_Scriptable_Objects_Class::load(engine::AssetFields(ladder, "assets/ranks.json", ""));
        return "";
    } catch (const engine::AssetError& error) {
        return error.field;
    }
}

} // namespace

TEST(Ranks, TheAuthoredLadderReachesEveryLevelALockedItemShows) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const auto& ranks = assets.record<My_Scriptable_Objects_Class>();
    ASSERT_EQ(ranks.Rank_Names.size(), 10u);
    EXPECT_EQ(ranks.Current_Rank_Index, -1) << "a fresh record, until the menu reads the stored rank";
    EXPECT_EQ(ranks.Reached_Level(), 0);
    ASSERT_NE(ranks.Next_Threshold(0), nullptr);
    EXPECT_EQ(*ranks.Next_Threshold(0), ranks.Rank_Reach_Points[1]);
    EXPECT_EQ(ranks.Next_Threshold(9), nullptr) << "nothing after the top rank";
    EXPECT_EQ(ranks.Next_Threshold(-2), nullptr);
    int highest = 0;
    for (const int level : assets.record<Shop_System_Class>().Unlock_Level) {
        highest = std::max(highest, level);
    }
    for (const Character_Class& wardrobe : assets.record<Character_Classes>().Characters) {
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            for (const int level : wardrobe.Levels(static_cast<Clothes_Type>(t))) {
                highest = std::max(highest, level);
            }
        }
    }
    // Shows that the loops above really found levels; with a highest of 0 the next check would
    // hold for any ladder.
    EXPECT_GE(highest, 9) << "what the characters and wardrobes wait for";
    EXPECT_GE(ranks.Top_Level(), highest);
}

TEST(Ranks, ABrokenLadderIsRefusedAtItsField) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const nlohmann::json good = assets.file("ranks.json").json();
    // The unspoiled ladder must load, or the refusals below would prove nothing about the change
    // each case makes.
    EXPECT_EQ(refused_field(good), "");
    struct Case {
        const char* what;
        void (*spoil)(nlohmann::json&);
        const char* field;
    };
    // A length mismatch between names and thresholds is reported at the names, whichever list is
    // short. The ladder of one is refused at the thresholds although the names no longer match
    // either. Thresholds must rise strictly, and the later of two offending entries is named.
    const Case cases[] = {
        {"a name short", [](nlohmann::json& j) { j["Rank_Names"].erase(5); }, "Rank_Names"},
        {"a threshold short", [](nlohmann::json& j) { j["Rank_Reach_Points"].erase(5); }, "Rank_Names"},
        {"an icon short", [](nlohmann::json& j) { j["Rank_Icons"].erase(2); }, "Rank_Icons"},
        {"a ladder of one", [](nlohmann::json& j) { j["Rank_Reach_Points"] = {0}; }, "Rank_Reach_Points"},
        {"unsorted", [](nlohmann::json& j) { j["Rank_Reach_Points"][3] = 1; }, "Rank_Reach_Points[3]"},
        {"equal", [](nlohmann::json& j) { j["Rank_Reach_Points"][2] = j["Rank_Reach_Points"][1]; },
         "Rank_Reach_Points[2]"},
        {"no icons", [](nlohmann::json& j) { j.erase("Rank_Icons"); }, "Rank_Icons"},
    };
    for (const Case& c : cases) {
        nlohmann::json bad = good;
        c.spoil(bad);
        EXPECT_EQ(refused_field(bad), c.field) << c.what;
    }
}
