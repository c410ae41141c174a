// The live standings: every 2 seconds the rows are sorted largest crowd first, slid into their slots, and
// the provisional outcome follows whether the player's row leads.

#include "Crowd_Fixture.h"

#include "crowd/Crowd_Size_Checker.h"
#include "crowd/Final_Panel_Leader.h"
#include "crowd/Local_Leaderboard.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

class LeaderboardFixture : public CrowdFixture {
  protected:
    engine::Object& board = world.create_object("Standings");
    std::vector<engine::Object*> rows;
    Local_Leaderboard* standings = nullptr;

    /// Five rows 100 units apart, each with its crowd label reading the round's table.
    void make_board() {
        board.set_active(false);
        for (size_t slot = 0; slot < 5; ++slot) {
            engine::Object& row = world.create_object("Player_" + std::to_string(slot + 1), &board);
            row.set_local_position({0, -100.0f * static_cast<float>(slot), 0});
            world.create_object("Backdrop", &row);
            world.create_object("Name_Text", &row).add_component<engine::TextLabel>();
            world.create_object("Size_Text", &row).add_component<engine::TextLabel>();
            auto& checker = row.add_component<Crowd_Size_Checker>();
            checker.in_Game_Data_Class = &round;
            if (slot > 0) {
                checker.Enemy = world.create_object("Rival_" + std::to_string(slot));
            }
            rows.push_back(&row);
        }
        standings = &board.add_component<Local_Leaderboard>();
        standings->in_Game_Data_Class = &round;
        for (engine::Object* row : rows) {
            standings->Players.emplace_back(row);
        }
        board.set_active(true);
    }

    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const auto& row : standings->Players) {
            names.push_back(row->name);
        }
        return names;
    }
    float slot_of(size_t row) const { return -rows[row]->local_position().y / 100.0f; }
};

struct Standings_Case {
    const char* what;
    std::array<int, 5> sizes;
    std::vector<std::string> order;
    const char* state;
};

class LeaderboardCases : public LeaderboardFixture, public ::testing::WithParamInterface<Standings_Case> {};

TEST_P(LeaderboardCases, RowsAreSortedLargestFirstAndTheLeadDecidesTheOutcome) {
    const Standings_Case& c = GetParam();
    round.Crowd_Sizes = c.sizes;
    make_board();
    seconds(1.9);
    EXPECT_EQ(round.Game_State, "null") << "no outcome before the first check";
    seconds(0.2);
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(round.Game_State, c.state);
    seconds(1.1); // the slide takes a second
    for (size_t slot = 0; slot < c.order.size(); ++slot) {
        const size_t row = static_cast<size_t>(c.order[slot].back() - '1');
        EXPECT_NEAR(slot_of(row), static_cast<float>(slot), 0.01f) << c.order[slot];
    }
    // The rows' sibling order, which the crowd labels read their slot from, stays as authored.
    for (size_t slot = 0; slot < rows.size(); ++slot) {
        EXPECT_EQ(rows[slot]->sibling_index(), slot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Standings, LeaderboardCases,
    ::testing::Values(
        Standings_Case{"player_leads", {9, 3, 7, 1, 5}, {"Player_1", "Player_3", "Player_5", "Player_2", "Player_4"}, "Complete"},
        Standings_Case{"rival_leads", {4, 3, 12, 8, 0}, {"Player_3", "Player_4", "Player_1", "Player_2", "Player_5"}, "Fail"}),
    [](const ::testing::TestParamInfo<Standings_Case>& info) { return std::string(info.param.what); });

// Equal sizes leave the order among them, and so a shared lead, to the sort: whichever row comes first
// decides the outcome, and the rows around the tie are still in size order.
TEST_F(LeaderboardFixture, ATieForTheLeadIsTheSortsToBreak) {
    round.Crowd_Sizes = {6, 2, 6, 6, 1};
    make_board();
    seconds(2.1);
    const std::vector<std::string> shown = order();
    ASSERT_EQ(shown.size(), 5u);
    std::vector<std::string> leaders(shown.begin(), shown.begin() + 3);
    std::sort(leaders.begin(), leaders.end());
    EXPECT_EQ(leaders, (std::vector<std::string>{"Player_1", "Player_3", "Player_4"}));
    EXPECT_EQ(shown[3], "Player_2");
    EXPECT_EQ(shown[4], "Player_5");
    EXPECT_EQ(round.Game_State, shown[0] == "Player_1" ? "Complete" : "Fail");
}

TEST_F(LeaderboardFixture, TheCheckRepeatsEveryTwoSecondsAndClearsTheWinFlagAtStart) {
    state::Set_Flag(world.settings(), state::Keys::Win_State); // left from the last round
    round.Crowd_Sizes = {9, 1, 1, 1, 1};
    make_board();
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Win_State), 0);
    seconds(2.1);
    EXPECT_EQ(round.Game_State, "Complete");
    round.Crowd_Sizes = {9, 1, 20, 1, 1};
    seconds(1.8);
    EXPECT_EQ(round.Game_State, "Complete") << "the next check is 2 seconds after the last";
    seconds(0.2);
    EXPECT_EQ(order().front(), "Player_3");
    EXPECT_EQ(round.Game_State, "Fail");
    round.Crowd_Sizes = {30, 1, 20, 1, 1};
    seconds(2.0);
    EXPECT_EQ(round.Game_State, "Complete");
}

// The end screen's title reads the final standings: a rival still standing at the top is a loss.
TEST_F(LeaderboardFixture, TheEndScreenTitleFollowsWhoLeadsTheFinalStandings) {
    struct Case {
        const char* what;
        std::array<int, 5> sizes;
        bool leader_removed;
        bool positions;
        const char* title;
    };
    // One board through the cases: each waits for the next check; the gone rival comes last.
    const Case cases[] = {
        {"the player leads", {9, 3, 7, 1, 5}, false, true, "KAZANDIN"},
        {"a standing rival leads", {4, 3, 12, 8, 0}, false, true, "KAYBETTİN"},
        {"no positions keep the authored title", {4, 3, 12, 8, 0}, false, false, "authored"},
        {"the leading rival is gone", {4, 3, 12, 8, 0}, true, true, "KAZANDIN"},
    };
    make_board();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        round.Crowd_Sizes = c.sizes;
        seconds(2.1);
        if (c.leader_removed) {
            world.remove(*standings->Players.front()->get_component<Crowd_Size_Checker>()->Enemy.get());
        }
        engine::Object& screen = world.create_object("End_Screen");
        screen.set_active(false);
        auto& title = world.create_object("Title_Text", &screen).add_component<engine::TextLabel>();
        title.text = "authored";
        auto& leader = screen.add_component<Final_Panel_Leader>();
        leader.local_Leaderboard = *standings;
        leader.Title_Text = title;
        if (c.positions) {
            leader.Positions.emplace_back(screen);
        }
        screen.set_active(true);
        EXPECT_EQ(title.text, c.title);
        world.remove(screen);
    }
}

} // namespace
