// The standings rows: sizes from the round's table, "X" and the stored count for eliminated rivals, and the
// leaders' names written once, 3 seconds after the board starts.

#include "Crowd_Fixture.h"
#include "crowd/Crowd_Size_Checker.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Slot 0 is the player's row and slots 1 to 4 belong to the rivals, so the rival of a row sits at
// rivals[slot - 1]. The same slot number indexes the round's Crowd_Sizes.
class StandingsFixture : public CrowdFixture {
  protected:
    engine::Object& board = world.create_object("Standings");
    std::vector<engine::Object*> rows;
    // Null entries are filled by make_board. A test that needs a real leader stores it here first.
    std::array<engine::Object*, 4> rivals{};

    /// Five rows as the scene authors them: a backdrop, the name label and the size label.
    void make_board(bool link_rivals = true) {
        for (size_t slot = 0; slot < 5; ++slot) {
            engine::Object& row = world.create_object("Player_" + std::to_string(slot + 1), &board);
            // The row stays inactive until its labels and links are set, so the checker does not
            // start half wired.
            row.set_active(false);
            world.create_object("Backdrop", &row);
            world.create_object("Name_Text", &row).add_component<engine::TextLabel>().text =
                "row " + std::to_string(slot);
            world.create_object("Size_Text", &row).add_component<engine::TextLabel>().text = "-";
            auto& checker = row.add_component<Crowd_Size_Checker>();
            checker.in_Game_Data_Class = &round;
            // The player's row never gets an Enemy. With link_rivals false the rival rows lack one
            // too, which is how a missing leader is staged.
            if (slot > 0 && link_rivals) {
                if (rivals[slot - 1] == nullptr) {
                    rivals[slot - 1] = &world.create_object("Rival_" + std::to_string(slot));
                }
                checker.Enemy = rivals[slot - 1];
            }
            rows.push_back(&row);
        }
        // Rows are woken only after all five are complete.
        for (engine::Object* row : rows) {
            row->set_active(true);
        }
    }

    // Child 1 is the name and child 2 the size, following the order in which make_board creates
    // them after the backdrop.
    std::string name_of(size_t slot) const { return rows[slot]->child(1)->get_component<engine::TextLabel>()->text; }
    std::string size_of(size_t slot) const { return rows[slot]->child(2)->get_component<engine::TextLabel>()->text; }
    std::vector<std::string> sizes() const {
        std::vector<std::string> shown;
        for (size_t slot = 0; slot < rows.size(); ++slot) {
            shown.push_back(size_of(slot));
        }
        return shown;
    }
    int eliminations() { return state::Get(world.settings(), state::Keys::Death_State); }
};

TEST_F(StandingsFixture, RowsShowTheirSlotOfTheTablePlusTheLeader) {
    make_board();
    round.Crowd_Sizes = {0, 6, 3, 0, 12};
    step();
    // The label adds the leader to the followers, so 0 shows as 1 and 12 as 13, while the
    // checker's own Crowd_Size stays at 12.
    EXPECT_EQ(sizes(), (std::vector<std::string>{"1", "7", "4", "1", "13"}));
    EXPECT_EQ(rows[4]->get_component<Crowd_Size_Checker>()->Crowd_Size, 12);
    round.Crowd_Sizes[2] = 9;
    step();
    EXPECT_EQ(size_of(2), "10");
}

TEST_F(StandingsFixture, AnEliminatedRivalIsMarkedAndCountedOnce) {
    struct Case {
        const char* what;
        std::vector<size_t> removed; // rival slots 1..4
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"none", {}, {"1", "3", "3", "3", "3"}},
        {"one", {2}, {"1", "3", "X", "3", "3"}},
        {"all four", {1, 2, 3, 4}, {"1", "X", "X", "X", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows of the previous case are removed before their pointers are dropped. Resetting
        // the rivals matters as well: make_board keeps any non-null entry, so a removed rival
        // would be linked again.
        for (engine::Object* row : rows) {
            world.remove(*row);
        }
        rows.clear();
        rivals = {};
        make_board();
        round.Crowd_Sizes = {0, 2, 2, 2, 2};
        step();
        for (size_t slot : c.removed) {
            world.remove(*rivals[slot - 1]);
        }
        round.Crowd_Sizes = {0, 2, 2, 2, 2}; // a leader gone with followers left: its crowd's last size
        // Many steps on purpose: a row that counted its lost rival on every step would push the
        // total far past the one expected per removal.
        step(120);
        EXPECT_EQ(sizes(), c.shown);
        EXPECT_EQ(eliminations(), static_cast<int>(c.removed.size()));
        // Starts at 1 because the player's row has no rival to lose.
        for (size_t slot = 1; slot < 5; ++slot) {
            const bool removed = std::find(c.removed.begin(), c.removed.end(), slot) != c.removed.end();
            const auto* checker = rows[slot]->get_component<Crowd_Size_Checker>();
            EXPECT_EQ(checker->Eliminated(), removed);
            // Leaderless followers are nobody's crowd: the gone rival must not outrank the player at the clock.
            EXPECT_EQ(checker->Crowd_Size, removed ? 0 : 2) << "slot " << slot;
            // The table held 2 for each rival after the removal, so a 0 here was written back by
            // the checker, not just shown on its row.
            EXPECT_EQ(round.Crowd_Sizes[slot], removed ? 0 : 2) << "slot " << slot;
        }
    }
}

TEST_F(StandingsFixture, TheCountStartsAtZeroEachRound) {
    // The count lives in the settings and outlasts a board. Starting the new board must clear the
    // 3, so one removal then gives 1 and not 4.
    state::Set(world.settings(), state::Keys::Death_State, 3); // left over from the last round
    make_board();
    step();
    EXPECT_EQ(eliminations(), 0);
    world.remove(*rivals[0]);
    step();
    EXPECT_EQ(eliminations(), 1);
}

// An unset Enemy is treated like a removed one from the first step, giving four eliminations for
// the four rival rows.
TEST_F(StandingsFixture, ARivalRowWithoutItsLeaderCountsAsEliminatedAtOnce) {
    make_board(false);
    step();
    EXPECT_EQ(sizes(), (std::vector<std::string>{"1", "X", "X", "X", "X"}));
    EXPECT_EQ(eliminations(), 4);
}

TEST_F(StandingsFixture, NamesAppearThreeSecondsAfterTheBoardStarts) {
    Player& player = make_player();
    Enemy& rival = make_rival({10, 0, 0});
    // Stored before make_board, which would otherwise link the row to an empty object with no name
    // to show.
    rivals[0] = &rival.object();
    make_board();
    start_round();
    // The two waits sit on either side of the 3 second mark, at 2.9 and 3.1 seconds, so both an
    // early and a late name fail.
    seconds(2.9);
    EXPECT_EQ(name_of(0), "row 0");
    EXPECT_EQ(name_of(1), "row 1");
    seconds(0.2);
    EXPECT_EQ(name_of(0), "SEN");
    EXPECT_EQ(name_of(0), player.Name);
    EXPECT_FALSE(rival.Name.empty());
    EXPECT_EQ(name_of(1), rival.Name);
    EXPECT_EQ(size_of(0), "1"); // the player with no followers
}

TEST_F(StandingsFixture, ARivalReleasedLateGetsItsNameWhenReleased) {
    engine::Object& leader = world.create_object("Enemy_1");
    leader.set_active(false); // held back, as the countdown holds the rivals
    Enemy& rival = leader.add_component<Enemy>();
    rival.player_Names_Class = &names;
    rivals[0] = &leader;
    make_board();
    // Well past the 3 seconds, yet the row keeps its old text because the leader has no name until
    // he is active.
    seconds(5.0);
    EXPECT_EQ(name_of(1), "row 1");
    EXPECT_EQ(size_of(1), "1"); // held back is not gone
    leader.set_active(true);
    // A single step is enough: the name is taken as soon as it exists, without another wait.
    step();
    ASSERT_FALSE(rival.Name.empty());
    EXPECT_EQ(name_of(1), rival.Name);
}

} // namespace
