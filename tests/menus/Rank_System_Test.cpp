// The rank display: the rank check at and between thresholds, the bar's fill, the display start from
// the stored settings and the per-frame refresh.
#include "Menu_Fixture.h"
#include "menus/Rank_System.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "state/Stored_Keys.h"

#include <limits>

namespace {

class RankTest : public MenuFixture {
  protected:
    My_Scriptable_Objects_Class ranks = assets.record<My_Scriptable_Objects_Class>(); // a copy per test
    Picture_Book pictures = assets.record<Picture_Book>();

    /// A rank display with its labels, icons and bar, started by the next step.
    Rank_System& display(bool delayed = false) {
        engine::Object& node = element("Rank");
        auto& rank = node.add_component<Rank_System>();
        rank._My_Scriptable_Objects_Class = &ranks;
        rank.Current_Rank_Name = label("Current_Rank_Name", &node);
        rank.Next_Rank_Name = label("Next_Rank_Name", &node);
        rank.Current_Point = label("Current_Point", &node);
        for (Picture_Slot* slot : {&rank.Current_Rank_Icon, &rank.Next_Rank_Icon}) {
            engine::Object& icon = element("Icon", &node);
            slot->image = icon.add_component<engine::Image>();
            slot->label = label("Symbol", &icon);
        }
        engine::Object& bar = element("Bar", &node);
        bar.add_component<engine::Image>();
        rank.Bar = bar;
        rank.Delay_State = delayed;
        rank.pictures = &pictures;
        return rank;
    }
    void store_rank(int index, int points) {
        state::Set(*store, state::Keys::Current_Rank_Index, index);
        state::Set(*store, state::Keys::Current_Point, points);
    }
    static float bar_width(const Rank_System& rank) { return rank.Bar->local_scale().x; }
};

} // namespace

TEST_F(RankTest, TheCheckReachesTheHighestThresholdPassedAndNeverLowersTheRank) {
    // The authored ladder: 0, 3, 8, 15, 25, 40.
    struct Case {
        int stored_index, points, index;
        bool stored;
    };
    const Case cases[] = {
        {0, 0, 0, false},  {0, 2, 0, false}, {0, 3, 1, true},  {0, 7, 1, true},  {0, 8, 2, true},
        {0, 14, 2, true},  {0, 15, 3, true}, {0, 24, 3, true}, {0, 25, 4, true}, {0, 40, 4, true},
        {0, 999, 4, true}, {3, 1, 3, false}, {2, 25, 4, true}, {4, 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored index " + std::to_string(c.stored_index) + ", " + std::to_string(c.points) + " points");
        store->delete_all();
        ranks.Current_Rank_Index = c.stored_index;
        ranks.Current_Point = c.points;
        Rank_System& rank = display();
        rank.Rank_Check();
        EXPECT_EQ(ranks.Current_Rank_Index, c.index);
        EXPECT_EQ(ranks.Current_Rank_Name, ranks.Rank_Names[static_cast<size_t>(c.index)]);
        EXPECT_EQ(state::Has(*store, state::Keys::Current_Rank_Index), c.stored);
        if (c.stored) {
            EXPECT_EQ(state::Get(*store, state::Keys::Current_Rank_Index), c.index);
            EXPECT_EQ(state::Get(*store, state::Keys::Rank_Names), ranks.Rank_Names[static_cast<size_t>(c.index)]);
        }
        world.remove(rank.object());
    }
}

TEST(Rank_Bar, TheFillIsTheShareOfTheLastHundredPointsBeforeTheThreshold) {
    struct Case {
        int threshold, points;
        double fill;
    };
    const Case cases[] = {{100, 0, 0.0},  {100, 70, 0.7}, {100, 100, 1.0},
                          {200, 50, 0.5}, {300, 50, 1.5}, {100, 110, 1.1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Rank_Bar_Fill(c.threshold, c.points), c.fill, 1e-9) << c.threshold << " " << c.points;
    }
}

TEST_F(RankTest, AFirstLaunchShowsTheFirstTwoRanksAndFillsTowardRankOne) {
    Rank_System& rank = display();
    step();
    EXPECT_EQ(ranks.Current_Rank_Index, 0) << "nothing stored reads index 0, not the record's -1";
    EXPECT_EQ(rank.Current_Rank_Name->text, ranks.Rank_Names[0]);
    EXPECT_EQ(rank.Next_Rank_Name->text, ranks.Rank_Names[1]);
    EXPECT_EQ(rank.Current_Rank_Icon.shown, ranks.Rank_Icons[0]);
    EXPECT_EQ(rank.Next_Rank_Icon.shown, ranks.Rank_Icons[1]);
    EXPECT_EQ(rank.Current_Point->text, "0");
    run_for(1.1);
    const double fill = Rank_Bar_Fill(ranks.Rank_Reach_Points[1], 0); // 3 short: 0.97
    EXPECT_NEAR(bar_width(rank), fill, 1e-4);
    EXPECT_NEAR(rank.Bar->local_scale().y, 1.020996f, 1e-5);
    EXPECT_FALSE(state::Has(*store, state::Keys::Current_Rank_Index)) << "below rank 1 nothing is stored";
}

TEST_F(RankTest, ReachingAThresholdFillsTheBarThenStoresTheRankForTheNextStart) {
    ranks.Rank_Reach_Points = {0, 100, 200, 300, 400, 500};
    store_rank(0, 100);
    Rank_System& first = display();
    step();
    run_for(1.1);
    EXPECT_NEAR(bar_width(first), 1.0, 1e-4) << "computed against rank 1's threshold: on it, full";
    EXPECT_EQ(state::Get(*store, state::Keys::Current_Rank_Index), 1);
    EXPECT_EQ(state::Get(*store, state::Keys::Rank_Names), ranks.Rank_Names[1]);
    EXPECT_EQ(first.Current_Rank_Name->text, ranks.Rank_Names[1]) << "the labels follow at the next refresh";
    world.remove(first.object());

    Rank_System& second = display();
    step();
    run_for(1.1);
    EXPECT_NEAR(bar_width(second), 0.0, 1e-4) << "100 short of rank 2's threshold: empty";
}

TEST_F(RankTest, TheDelayedBarWaitsThreeSecondsAndAFarThresholdFillsIt) {
    ranks.Rank_Reach_Points = {0, 500, 600, 700, 800, 900};
    Rank_System& rank = display(true);
    step();
    run_for(2.9);
    EXPECT_FALSE(world.system<engine::Tweens>().is_tweening(rank.Bar));
    EXPECT_FLOAT_EQ(bar_width(rank), 1.0f) << "untouched yet";
    rank.Bar->set_local_scale({0.2f, 1, 1});
    run_for(1.2);
    EXPECT_NEAR(bar_width(rank), 1.0, 1e-4) << "more than 200 points short shows a full bar";
}

TEST_F(RankTest, NegativeStoredPointsReadAsNoneAndRankUpShowsAtTheNextRefresh) {
    ranks.Rank_Reach_Points = {0, 500, 600, 700, 800, 900};
    store_rank(0, -50); // a tampered or old store
    Rank_System& rank = display();
    rank.Bar->set_local_scale({0.3f, 1, 1});
    step();
    EXPECT_EQ(ranks.Current_Point, 0);
    run_for(1.1);
    EXPECT_NEAR(bar_width(rank), 1.0, 1e-4) << "no points are 500 short, which shows a full bar";

    rank.Point_Val = 550;
    rank.Rank_Up();
    EXPECT_EQ(ranks.Current_Point, 550);
    EXPECT_EQ(ranks.Current_Rank_Index, 1);
    EXPECT_EQ(rank.Current_Point->text, "0") << "the labels wait for the refresh";
    EXPECT_EQ(state::Get(*store, state::Keys::Current_Point), -50) << "Rank_Up does not store the points";
    step();
    EXPECT_EQ(rank.Current_Point->text, "550");
    EXPECT_EQ(rank.Current_Rank_Name->text, ranks.Rank_Names[1]);
    EXPECT_EQ(rank.Next_Rank_Icon.shown, ranks.Rank_Icons[2]);
}

TEST_F(RankTest, RankUpAtThePointLimitKeepsTheLimit) {
    store_rank(0, std::numeric_limits<int>::max());
    Rank_System& rank = display();
    step();
    rank.Point_Val = 1;
    rank.Rank_Up();
    EXPECT_EQ(ranks.Current_Point, std::numeric_limits<int>::max());
    step();
    EXPECT_EQ(rank.Current_Point->text, std::to_string(std::numeric_limits<int>::max()));
}

TEST_F(RankTest, AStoredIndexOffTheLadderShowsNothingAndLeavesTheBar) {
    store_rank(7, 2);
    Rank_System& rank = display();
    rank.Bar->set_local_scale({0.4f, 1, 1});
    step();
    run_for(1.1);
    EXPECT_EQ(rank.Current_Rank_Name->text, "");
    EXPECT_EQ(rank.Next_Rank_Name->text, "");
    EXPECT_EQ(rank.Current_Rank_Icon.shown, "");
    EXPECT_FLOAT_EQ(bar_width(rank), 0.4f);
    EXPECT_EQ(ranks.Current_Rank_Index, 7) << "points below rank 1 leave the index";
}
