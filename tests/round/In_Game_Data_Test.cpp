/*
 * Drives the crowd-size and win popups through a container that the tests empty by hand. A test
 * writes a crowd size into the round record, steps a frame, then looks at what entered the
 * container and which clips started. The behaviour expected is a ladder with one shown flag per
 * size, which re-arms when the crowd falls below 10 and waits while the container is occupied. The
 * win popup is requested directly, and its result reaches the round record and the stored finish
 * flag after a delay.
 */
#include "Round_Fixture.h"
#include "round/In_Game_Data.h"
#include "state/Stored_Keys.h"

#include <numeric>

namespace {

// The initialiser of feedback runs make_feedback(), so feedback_object must stay declared above
// it; the base's round and container exist by then. placed is constructed later, so
// make_feedback() must not touch it.
class PopupFixture : public RoundFixture {
  protected:
    engine::Object& feedback_object = world.create_object("In_Game_Data");
    In_Game_Data& feedback = make_feedback();
    std::vector<std::string> placed; ///< every popup that entered the container, in order

    In_Game_Data& make_feedback() {
        In_Game_Data& data = feedback_object.add_component<In_Game_Data>();
        data._Game_Data_Class = &round;
        data.Panel_Popup = container;
        // Filled in the order of CROWD_POPUP_TIERS, so a popup's index matches that of its size.
        for (int size : CROWD_POPUP_TIERS) {
            data.Crowd_Popups.emplace_back(popup_template("Crowd_Popup_" + std::to_string(size)));
        }
        data.Crowd_Popup_Bg = popup_template("Crowd_Popup_Bg");
        data.Win_Popup = popup_template("Win_Popup");
        return data;
    }

    /// One frame with the player's crowd at SIZE; records what it placed.
    void frame_at(int size) {
        round.Crowd_Sizes[0] = size;
        const size_t before = container.child_count();
        step();
        if (container.child_count() > before) {
            // The background sits before its popup in sibling order, so the last child is the
            // popup and the background goes unrecorded.
            placed.push_back(container.children().back()->name);
        }
    }

    // A running total since the test began, so a caller comparing cases has to subtract an earlier
    // reading.
    int cheers() const {
        int total = 0;
        for (const char* clip : {"Crowd_5", "Crowd_10", "Crowd_25", "Crowd_50", "Crowd_75", "Crowd_100"}) {
            total += started(clip);
        }
        return total;
    }
};

struct Ladder_Case {
    const char* name;
    std::vector<int> sizes;          ///< the crowd at each frame; the container is emptied after each
    std::vector<std::string> placed; ///< the popups shown, in order
};

// Traced for {5, 60, 60, 74}: 5 is below the first size; 60 reaches 10, 25 and 50, shows the 50
// popup and uses up the two below it; the second 60 finds nothing new, and 74 is one short of 75.
TEST_F(PopupFixture, CrowdLadderShowsEachSizeOnce) {
    const Ladder_Case cases[] = {
        {"a climb shows every size",
         {5, 10, 11, 25, 30, 50, 75, 100, 120, 100},
         {"Crowd_Popup_10", "Crowd_Popup_25", "Crowd_Popup_50", "Crowd_Popup_75", "Crowd_Popup_100"}},
        {"a jump shows only the highest size reached", {5, 60, 60, 74}, {"Crowd_Popup_50"}},
        {"shrinking and growing back shows nothing new", {100, 80, 100, 10}, {"Crowd_Popup_100"}},
        {"falling to 9 re-arms the ladder",
         {100, 9, 10, 100},
         {"Crowd_Popup_100", "Crowd_Popup_10", "Crowd_Popup_100"}},
        {"falling to 10 does not", {25, 10, 25}, {"Crowd_Popup_25"}},
    };
    for (const Ladder_Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_at(0); // a fresh ladder
        placed.clear();
        const int cheers_before = cheers();
        for (int size : c.sizes) {
            frame_at(size);
            // An occupied container would hold back the next popup, and the case would then test
            // waiting instead of the ladder.
            clear_container();
        }
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(cheers() - cheers_before, static_cast<int>(c.placed.size())) << "one cheer per popup";
        EXPECT_EQ(started("Crowd_100"), 0) << "the biggest cheer is not among the popup cheers";
    }
}

TEST_F(PopupFixture, ABusyContainerHoldsTheLadderBack) {
    world.instantiate(popup_template("Eliminated_Popup"), &container);
    frame_at(30); // the 25 popup waits; the 10 popup is marked shown all the same
    frame_at(30);
    EXPECT_TRUE(placed.empty());
    // Index 0 is the 10 popup and index 1 the 25 popup. A crowd of 30 reaches both, but the 25
    // stays unmarked and so remains due until there is room.
    EXPECT_EQ(feedback.Crowd_Popup_Sizes, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(cheers(), 0);
    clear_container();
    frame_at(30);
    EXPECT_EQ(placed, (std::vector<std::string>{"Crowd_Popup_25"}));
    frame_at(30); // still on screen: nothing more
    clear_container();
    frame_at(30);
    EXPECT_EQ(placed, (std::vector<std::string>{"Crowd_Popup_25"}));
}

TEST_F(PopupFixture, PopupsAreCentredWithTheirBackgroundBehind) {
    // Away from the origin, so a popup left at the feedback node's position would not pass the
    // zero local position checks.
    feedback_object.set_position({200, 400, 0});
    frame_at(10);
    ASSERT_EQ(shown(), (std::vector<std::string>{"Crowd_Popup_Bg", "Crowd_Popup_10"}));
    EXPECT_EQ(container.child(0)->local_scale(), engine::Vec3::one() * 0.5f);
    EXPECT_EQ(container.child(1)->local_scale(), engine::Vec3::one());
    EXPECT_EQ(container.child(0)->local_position(), engine::Vec3{});
    EXPECT_EQ(container.child(1)->local_position(), engine::Vec3{});
}

TEST_F(PopupFixture, TheWinPopupDeclaresTheWinASecondLater) {
    feedback.Win_Popup_();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Crowd_Popup_Bg", "Win_Popup"}));
    feedback.Win_Popup_(); // the container is busy now: no second popup and no second win
    EXPECT_EQ(container.child_count(), 2u);
    step(0.5f);
    EXPECT_EQ(round.Game_State, "null");
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Finish_State), 0);
    // 0.5 s fell short of the delay; 0.5 + 0.6 = 1.1 s is past it.
    step(0.6f);
    EXPECT_EQ(round.Game_State, "Complete");
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Finish_State), 1);
    EXPECT_EQ(started("Crowd_5") + started("Crowd_10"), 0) << "the win popup has no cheer";
}

TEST_F(PopupFixture, AWinPopupRefusedByABusyContainerDeclaresNothing) {
    world.instantiate(popup_template("Eliminated_Popup"), &container);
    feedback.Win_Popup_();
    // Well beyond the one-second delay, so a win scheduled by the refused call would have shown by
    // now.
    step(2.0f);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Eliminated_Popup"}));
    EXPECT_EQ(round.Game_State, "null");
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Finish_State), 0);
}

} // namespace
