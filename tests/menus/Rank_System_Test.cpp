// The rank display: the rank check at and between thresholds, the bar's fill, the display start from
// the stored settings and the per-frame refresh.
#include "Menu_Fixture.h"
#include "menus/Rank_System.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "state/Stored_Keys.h"

#include <limits>
#include <optional>
#include <vector>

namespace {

// Each test writes the stored rank and points first, then creates a display, then steps. The first
// step starts the display, which reads the store into `ranks`, so values put into that record
// beforehand are overwritten.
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
        // A picture slot gets both an image and a label, and its `shown` field is what the tests
        // read to see which picture was asked for.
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
    // Call this before the first step of a display, since the stored values are read when it
    // starts.
    void store_rank(int index, int points) {
        state::Set(*store, state::Keys::Current_Rank_Index, index);
        state::Set(*store, state::Keys::Current_Point, points);
    }
    // The fill is the bar's horizontal scale: 0 is empty and 1 is full. A new bar starts at 1.
    static float bar_width(const Rank_System& rank) { return rank.Bar->local_scale().x; }
};

} // namespace

TEST_F(RankTest, TheCheckReachesTheHighestThresholdPassedAndNeverLowersTheRank) {
    // The authored ladder: 0, 3, 8, 15, 25, 40, 60, 85, 115, 150.
    struct Case {
        int stored_index, points, index;
        bool stored;
    };
    // The points alone pick the rank once they reach rank 1: index 4 with 3 points ends at 1.
    // Below rank 1 nothing is touched, so index 3 with 1 point stays 3 and nothing is stored.
    const Case cases[] = {
        {0, 0, 0, false},  {0, 2, 0, false},  {0, 3, 1, true},   {0, 7, 1, true},  {0, 8, 2, true},  {0, 14, 2, true},
        {0, 15, 3, true},  {0, 24, 3, true},  {0, 25, 4, true},  {0, 40, 5, true}, {0, 59, 5, true}, {0, 60, 6, true},
        {0, 115, 8, true}, {0, 150, 9, true}, {0, 999, 9, true}, {3, 1, 3, false}, {2, 25, 4, true}, {4, 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored index " + std::to_string(c.stored_index) + ", " + std::to_string(c.points) + " points");
        // Emptied for each case, so that Has() below reports what this check stored and not an
        // earlier one.
        store->delete_all();
        ranks.Current_Rank_Index = c.stored_index;
        ranks.Current_Point = c.points;
        Rank_System& rank = display();
        // Called without a step, so the display hasn't started and the index and points set above
        // are still those in the record.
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

TEST(Rank_Bar, TheFillIsTheWayFromTheRanksThresholdToTheNext) {
    const std::vector<int> ladder{0, 3, 8, 15, 25, 40};
    struct Case {
        const char* what;
        int index, points;
        std::optional<double> fill;
    };
    // The fill is (points - own threshold) / (next threshold - own threshold), held between 0 and
    // 1. Index 2 with 11 points gives (11 - 8) / (15 - 8) = 3/7. Index 1 with 20 points gives
    // 17/5, cut to 1, and index 3 with 2 points gives -13/10, raised to 0. The top rank has no
    // next threshold and counts as full.
    const Case cases[] = {
        {"no points", 0, 0, 0.0},
        {"one short of rank 1", 0, 2, 2.0 / 3.0},
        {"on rank 1's threshold: the way to rank 2 begins", 1, 3, 0.0},
        {"mid-way from 8 to 15", 2, 11, 3.0 / 7.0},
        {"mid-way from 25 to 40", 4, 30, 5.0 / 15.0},
        {"one short of the top rank", 4, 39, 14.0 / 15.0},
        {"on the top rank", 5, 40, 1.0},
        {"far past the top rank", 5, 999, 1.0},
        {"below the rank's own threshold (a stale index)", 3, 2, 0.0},
        {"points the next rank has passed, before the check", 1, 20, 1.0},
        {"an index off the ladder", 6, 50, std::nullopt},
        {"a negative index", -1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> fill = Rank_Bar_Fill(ladder, c.index, c.points);
        // Stops the test on a mismatch, so that both optionals hold a value when they are
        // dereferenced below.
        ASSERT_EQ(fill.has_value(), c.fill.has_value()) << c.what;
        if (fill) {
            EXPECT_NEAR(*fill, *c.fill, 1e-9) << c.what;
        }
    }
}

TEST_F(RankTest, AFirstLaunchShowsTheFirstTwoRanksAndFillsTowardRankOne) {
    Rank_System& rank = display();
    step();
    // The record comes with index -1; reading the empty store at the start replaces it with 0.
    EXPECT_EQ(ranks.Current_Rank_Index, 0) << "nothing stored reads index 0, not the record's -1";
    EXPECT_EQ(rank.Current_Rank_Name->text, ranks.Rank_Names[0]);
    EXPECT_EQ(rank.Next_Rank_Name->text, ranks.Rank_Names[1]);
    EXPECT_EQ(rank.Current_Rank_Icon.shown, ranks.Rank_Icons[0]);
    EXPECT_EQ(rank.Next_Rank_Icon.shown, ranks.Rank_Icons[1]);
    EXPECT_EQ(rank.Current_Point->text, "0");
    run_for(1.1);
    EXPECT_NEAR(bar_width(rank), 0.0, 1e-4) << "no points: an empty bar";
    EXPECT_NEAR(rank.Bar->local_scale().y, 1.020996f, 1e-5);
    EXPECT_FALSE(state::Has(*store, state::Keys::Current_Rank_Index)) << "below rank 1 nothing is stored";
}

TEST_F(RankTest, ReachingAThresholdStoresTheRankAndTheBarStartsOverTowardTheNext) {
    // Steps of 100 points make the expected fractions easy to read. The list keeps ten entries to
    // match the names and icons.
    ranks.Rank_Reach_Points = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
    store_rank(0, 100);
    Rank_System& first = display();
    step();
    run_for(1.1);
    EXPECT_NEAR(bar_width(first), 0.0, 1e-4) << "on rank 1's threshold: none of the way to rank 2 yet";
    EXPECT_EQ(state::Get(*store, state::Keys::Current_Rank_Index), 1);
    EXPECT_EQ(state::Get(*store, state::Keys::Rank_Names), ranks.Rank_Names[1]);
    EXPECT_EQ(first.Current_Rank_Name->text, ranks.Rank_Names[1]) << "the labels follow at the next refresh";
    // Removing the display and creating another stands for a new launch. The first one has stored
    // index 1, so only the points need changing: (175 - 100) / (200 - 100) = 0.75.
    world.remove(first.object());

    state::Set(*store, state::Keys::Current_Point, 175);
    Rank_System& second = display();
    step();
    run_for(1.1);
    EXPECT_NEAR(bar_width(second), 0.75, 1e-4) << "75 of the 100 points from rank 1 to rank 2";
}

TEST_F(RankTest, TheDelayedBarWaitsThreeSeconds) {
    ranks.Rank_Reach_Points = {0, 500, 600, 700, 800, 900};
    // Names and icons are cut to six to stay as long as the shortened list of thresholds.
    ranks.Rank_Names.resize(6);
    ranks.Rank_Icons.resize(6);
    store_rank(0, 125);
    Rank_System& rank = display(true);
    step();
    run_for(2.9);
    EXPECT_FALSE(world.system<engine::Tweens>().is_tweening(rank.Bar));
    EXPECT_FLOAT_EQ(bar_width(rank), 1.0f) << "untouched yet";
    // The bar is moved during the wait, so ending at 0.25 shows that the delayed animation sets
    // the width itself. By then 4.1 seconds have passed: three of waiting and one of movement.
    rank.Bar->set_local_scale({0.2f, 1, 1});
    run_for(1.2);
    EXPECT_NEAR(bar_width(rank), 0.25, 1e-4) << "125 of the 500 points to rank 1";
}

TEST_F(RankTest, NegativeStoredPointsReadAsNoneAndRankUpShowsAtTheNextRefresh) {
    ranks.Rank_Reach_Points = {0, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300};
    store_rank(0, -50); // a tampered or old store
    Rank_System& rank = display();
    rank.Bar->set_local_scale({0.3f, 1, 1});
    step();
    EXPECT_EQ(ranks.Current_Point, 0);
    run_for(1.1);
    EXPECT_NEAR(bar_width(rank), 0.0, 1e-4) << "no points: an empty bar";

    // Rank_Up adds Point_Val to the points and checks the rank at once: 0 + 550 passes 500, so the
    // record holds index 1 before any frame. Labels change with the next frame, and the stored
    // points stay as they were.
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
    // One more point would overflow an int, which is undefined behaviour in C++, so the sum has to
    // stop at the limit.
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
    // Index 12 lies beyond the ten ranks, and 2 points are below the first threshold of 3, so the
    // rank check doesn't replace it. With no rank to measure from, the bar keeps the 0.4 set here.
    store_rank(12, 2);
    Rank_System& rank = display();
    rank.Bar->set_local_scale({0.4f, 1, 1});
    step();
    run_for(1.1);
    EXPECT_EQ(rank.Current_Rank_Name->text, "");
    EXPECT_EQ(rank.Next_Rank_Name->text, "");
    EXPECT_EQ(rank.Current_Rank_Icon.shown, "");
    EXPECT_FLOAT_EQ(bar_width(rank), 0.4f);
    EXPECT_EQ(ranks.Current_Rank_Index, 12) << "points below rank 1 leave the index";
}
