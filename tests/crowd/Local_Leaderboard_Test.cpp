// The live standings: every 2 seconds the rows are sorted largest crowd first (a tie ranks the player below
// the rival), slid into their slots, and the provisional outcome follows whether the player's row leads.

#include "Crowd_Fixture.h"
#include "crowd/Crowd_Size_Checker.h"
#include "crowd/Final_Panel_Leader.h"
#include "crowd/Local_Leaderboard.h"
#include "platform/ui/TextLabel.h"
#include "round/Timer.h"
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
        Standings_Case{
            "player_leads", {9, 3, 7, 1, 5}, {"Player_1", "Player_3", "Player_5", "Player_2", "Player_4"}, "Complete"},
        Standings_Case{
            "rival_leads", {4, 3, 12, 8, 0}, {"Player_3", "Player_4", "Player_1", "Player_2", "Player_5"}, "Fail"}),
    [](const ::testing::TestParamInfo<Standings_Case>& info) { return std::string(info.param.what); });

// A tie is not a lead: at equal size a rival ranks above the player and rivals keep their authored order,
// check after check, so tied rows never trade places on the board.
TEST_F(LeaderboardFixture, TiedRowsKeepOneOrderFromCheckToCheck) {
    round.Crowd_Sizes = {6, 2, 6, 6, 1};
    make_board();
    const std::vector<std::string> expected{"Player_3", "Player_4", "Player_1", "Player_2", "Player_5"};
    seconds(2.1);
    for (int check = 1; check <= 5; ++check) {
        SCOPED_TRACE(testing::Message() << "check " << check);
        EXPECT_EQ(order(), expected);
        EXPECT_EQ(round.Game_State, "Fail");
        seconds(1.1); // the slide takes a second; the next check is 0.9 s later
        for (size_t slot = 0; slot < expected.size(); ++slot) {
            const size_t row = static_cast<size_t>(expected[slot].back() - '1');
            EXPECT_NEAR(slot_of(row), static_cast<float>(slot), 0.01f) << expected[slot];
        }
        seconds(0.9);
    }
}

struct Tie_Case {
    int size;            ///< the player's and the leading rival's crowd
    float round_seconds; ///< how long the clock runs, so how many checks come before the time-out
};

class TieAtTheClock : public LeaderboardFixture, public ::testing::WithParamInterface<Tie_Case> {};

// The clock's outcome is the standings' last word, so a tie for the lead must end the same way whatever the
// size and however many checks the round held.
TEST_P(TieAtTheClock, ATieForTheLeadAtTimeOutIsALoss) {
    const Tie_Case& c = GetParam();
    round.Crowd_Sizes = {c.size, 3, c.size, 1, 0};
    make_board();
    engine::Object& clock = world.create_object("Timer");
    clock.set_active(false);
    Timer& timer = clock.add_component<Timer>();
    timer.timeRemaining = c.round_seconds;
    timer.in_Game_Data_Class = &round;
    clock.set_active(true);
    for (int frame = 0; frame < 60 * 30 && state::Get(world.settings(), state::Keys::Finish_State) == 0; ++frame) {
        step();
    }
    ASSERT_EQ(state::Get(world.settings(), state::Keys::Finish_State), 1) << "the clock ran out";
    EXPECT_EQ(round.Game_State, "Fail");
    EXPECT_EQ(order().front(), "Player_3");
    EXPECT_EQ(order()[1], "Player_1");
}

INSTANTIATE_TEST_SUITE_P(Ties, TieAtTheClock,
                         ::testing::Values(Tie_Case{22, 7.0f}, Tie_Case{22, 9.0f}, Tie_Case{33, 7.0f},
                                           Tie_Case{33, 9.0f}),
                         [](const ::testing::TestParamInfo<Tie_Case>& info) {
                             return std::to_string(info.param.size) + "_after_" +
                                    std::to_string(static_cast<int>(info.param.round_seconds)) + "s";
                         });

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

// Rivals held back until the countdown ends have no crowd yet: the player's starting crowd leads only a
// round not yet begun, so no outcome is recorded until every rival is released; then the lead decides.
TEST_F(LeaderboardFixture, NoOutcomeWhileRivalsAreHeldBack) {
    round.Crowd_Sizes = {10, 0, 0, 0, 0};
    make_board();
    std::vector<engine::Object*> rivals;
    for (size_t slot = 1; slot < rows.size(); ++slot) {
        rivals.push_back(rows[slot]->get_component<Crowd_Size_Checker>()->Enemy.get());
        rivals.back()->set_active(false);
    }
    seconds(4.1);
    EXPECT_EQ(round.Game_State, "null") << "two checks with the rivals held back";
    for (size_t held = rivals.size(); held-- > 1;) {
        rivals[held]->set_active(true);
    }
    seconds(2.0);
    EXPECT_EQ(round.Game_State, "null") << "one rival still held back";
    rivals[0]->set_active(true);
    round.Crowd_Sizes = {10, 10, 12, 10, 10};
    seconds(2.0);
    EXPECT_EQ(round.Game_State, "Fail") << "released, a rival leads";
    round.Crowd_Sizes = {13, 10, 12, 10, 10};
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
