/*
 * Runs the round clock frame by frame and checks its two displays, the five-second warning, the
 * showdown signal and the time-out. start_clock() wires a Timer to the fixture's nodes and wakes
 * it, step() moves time on, and the results are read from labels, the round record, stored flags
 * and the popup container. The choice of display and the time-out go by the time left at a frame's
 * start, while the warning and the showdown go by what is left after the frame's length is taken
 * off. Cases in a loop call reset_clock() first, because labels and container outlive a Timer.
 */
#include "Round_Fixture.h"
#include "platform/base/Log.h"
#include "platform/ui/TextLabel.h"
#include "round/Timer.h"
#include "state/Stored_Keys.h"

namespace {

// Time_2 is a child of the clock node, so the tests ask for its active_self(): that is the switch
// the Timer flips, whatever the state of the parent.
class TimerFixture : public RoundFixture {
  protected:
    engine::Object& clock = world.create_object("Timer");
    engine::Object& main_label = world.create_object("Time_Text", &clock);
    engine::Object& last_seconds = world.create_object("Time_2", &clock);
    engine::Object& seconds_label = world.create_object("Time_Text_2", &last_seconds);

    /// The clock of a round of LENGTH seconds, woken now.
    Timer& start_clock(float length) {
        // The clock goes inactive so that the Timer wakes with its fields assigned, and the
        // seconds node so that a switch made in an earlier case does not carry over.
        clock.set_active(false);
        last_seconds.set_active(false);
        Timer& timer = clock.add_component<Timer>();
        timer.timeRemaining = length;
        timer.in_Game_Data_Class = &round;
        timer.Time_Text = label_of(main_label);
        timer.Time_Text_2 = label_of(seconds_label);
        timer.Time_2 = last_seconds;
        timer.Panel_Popup = container;
        timer.Time_Out = popup_template("Time_Out");
        timer.Time_Out_Popup_Bg = popup_template("Time_Out_Popup_Bg");
        clock.set_active(true);
        return timer;
    }

    // Reuses the node's label if it has one, so that starting another clock does not stack a
    // second label on the same node.
    static engine::TextLabel& label_of(engine::Object& node) {
        auto* label = node.get_component<engine::TextLabel>();
        return label != nullptr ? *label : node.add_component<engine::TextLabel>();
    }

    /// Takes the clock away and blanks its labels, for the next case.
    void reset_clock() {
        if (Timer* old = clock.get_component<Timer>()) {
            old->timerIsRunning = false; // it still runs the frame its removal waits for
            world.remove(*old);
        }
        // label_of() creates a missing label, so a reset also works before the first
        // start_clock().
        label_of(main_label).text.clear();
        label_of(seconds_label).text.clear();
        clear_container();
    }

    // The label pointer is used unchecked here and in seconds_text(), so start_clock() or
    // reset_clock() must have run before.
    std::string main_text() { return main_label.get_component<engine::TextLabel>()->text; }
    std::string seconds_text() { return seconds_label.get_component<engine::TextLabel>()->text; }
    int finish_state() { return state::Get(world.settings(), state::Keys::Finish_State); }
};

struct Display_Case {
    float length;
    float delta;
    int frames;
    std::string main;    ///< the minutes-and-seconds display
    std::string seconds; ///< the last-30-seconds display
    bool seconds_shown;
};

// Traced for 40 s at 1 s a frame: frame 9 leaves 31 s, which frame 10 shows as 00:31 while leaving
// 30 s. Frame 11 starts with 30 s, no longer more than 30, so it switches over and shows 30 sn.
// The main label is not written again and stays at 00:31.
TEST_F(TimerFixture, BothDisplaysShowLastFramesTime) {
    const Display_Case cases[] = {
        {65.0f, 1.0f, 1, "00:00", "", false}, // the first frame shows what nothing computed yet
        {65.0f, 1.0f, 2, "01:04", "", false},
        {125.0f, 1.0f, 2, "02:04", "", false},
        {600.0f, 1.0f, 2, "09:59", "", false},
        {40.0f, 1.0f, 10, "00:31", "", false},
        {40.0f, 1.0f, 11, "00:31", "30 sn", true}, // the switch: the main display keeps its last text
        {40.0f, 1.0f, 12, "00:31", "29 sn", true},
        {30.0f, 1.0f, 1, "", "0 sn", true}, // a short round never writes minutes and seconds
        {30.0f, 1.0f, 2, "", "29 sn", true},
        {30.0f, 1.0f, 25, "", "6 sn", true},
        {0.0f, 1.0f, 1, "", "", false}, // over at once
    };
    for (const Display_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " s round after " << c.frames << " frames of " << c.delta);
        reset_clock(); // each case is a fresh clock on the same labels
        start_clock(c.length);
        step(c.delta, c.frames);
        EXPECT_EQ(main_text(), c.main);
        EXPECT_EQ(seconds_text(), c.seconds);
        EXPECT_EQ(last_seconds.active_self(), c.seconds_shown);
    }
}

TEST_F(TimerFixture, SwitchesToSecondsWhenThirtyRemain) {
    Timer& timer = start_clock(31.0f);
    step(0.25f, 4); // 31 -> 30: still more than 30 at each frame's start
    EXPECT_FALSE(last_seconds.active_self());
    EXPECT_FLOAT_EQ(timer.timeRemaining, 30.0f);
    // The fourth frame shows what the third one left, 30.25 s, without the fraction.
    EXPECT_EQ(main_text(), "00:30");
    step(0.25f);
    EXPECT_TRUE(last_seconds.active_self());
    EXPECT_EQ(seconds_text(), "30 sn");
    step(0.25f, 8);
    // Thirteen frames have run and the display is one behind: 31 - 12 x 0.25 = 28.
    EXPECT_EQ(seconds_text(), "28 sn");
    EXPECT_EQ(main_text(), "00:30");
}

// The round's last showdown seconds are announced in the round record as they begin, and stay announced;
// a round without a showdown never announces one.
TEST_F(TimerFixture, RaisesTheShowdownAsItsLastSecondsBegin) {
    for (const float showdown : {45.0f, 0.0f}) {
        SCOPED_TRACE(showdown);
        reset_clock();
        // The round record is shared by both cases, and the Timer leaves a raised flag up, so it
        // is lowered by hand.
        round.Showdown = false;
        Timer& timer = start_clock(47.0f);
        timer.Showdown_Seconds = showdown;
        step(0.5f, 3); // 47 -> 45.5
        EXPECT_FALSE(round.Showdown);
        step(0.5f);
        EXPECT_EQ(round.Showdown, showdown > 0.0f) << "45 s left";
        // 100 x 0.5 s = 50 s outlasts the 45 s left. With Showdown_Seconds at 0, even a remaining
        // time of 0 must not raise the flag.
        step(0.5f, 100); // through the time-out
        EXPECT_EQ(round.Showdown, showdown > 0.0f);
    }
}

TEST_F(TimerFixture, WarnsOnceAtFiveSecondsThenTimesOut) {
    engine::LogCapture log;
    Timer& timer = start_clock(6.0f);
    step(0.5f);
    EXPECT_EQ(started("Extra_5_Seconds"), 0) << "5.5 s left";
    step(0.5f);
    EXPECT_EQ(started("Extra_5_Seconds"), 1) << "5 s left: the warning";
    // Stopped and restarted (a pause), the warning is not given again.
    timer.timerIsRunning = false;
    step(0.5f, 3);
    EXPECT_FLOAT_EQ(timer.timeRemaining, 5.0f);
    // Half_Time_Panel was not assigned in this test, so Continue() also has to work without a
    // pause panel.
    timer.Continue();
    step(0.5f, 12); // 5 s down to 0 in ten frames, the eleventh is the time out
    EXPECT_EQ(started("Extra_5_Seconds"), 1);
    EXPECT_FALSE(timer.timerIsRunning);
    EXPECT_EQ(timer.timeRemaining, 0.0f);
    EXPECT_EQ(finish_state(), 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Time_Out_Popup_Bg", "Time_Out"}));
    // Frames after the time-out must add neither a log line nor a popup, which the stopped clock
    // ensures.
    step(0.5f, 10);
    EXPECT_EQ(log.count(engine::LogLevel::INFO, "Time has run out!"), 1);
    EXPECT_EQ(container.child_count(), 2u) << "one time-out popup";
}

TEST_F(TimerFixture, ALargeFrameOvershootsAndTheNextTimesOutAtExactlyZero) {
    Timer& timer = start_clock(10.0f);
    step(12.0f);
    // 10 - 12 = -2 is not clamped in the same frame. The frame began with time left, so it does
    // not time out, yet it passed five seconds and so gives the warning.
    EXPECT_FLOAT_EQ(timer.timeRemaining, -2.0f);
    EXPECT_EQ(finish_state(), 0);
    EXPECT_EQ(started("Extra_5_Seconds"), 1);
    step(1.0f / 60.0f);
    EXPECT_EQ(timer.timeRemaining, 0.0f);
    EXPECT_EQ(finish_state(), 1);
}

TEST_F(TimerFixture, ARoundOfNoTimeIsOverOnItsFirstFrameWithoutAWarning) {
    for (float length : {0.0f, -3.0f}) {
        SCOPED_TRACE(length);
        reset_clock();
        state::Set_Flag(world.settings(), state::Keys::Finish_State); // left from an earlier round
        Timer& timer = start_clock(length);
        // Read before any step, so the flag left above has to be cleared as the clock wakes.
        EXPECT_EQ(finish_state(), 0) << "a new clock clears the finish flag";
        step();
        EXPECT_EQ(finish_state(), 1);
        EXPECT_EQ(timer.timeRemaining, 0.0f);
        EXPECT_EQ(shown(), (std::vector<std::string>{"Time_Out_Popup_Bg", "Time_Out"}));
        // Both lengths start below five seconds, but the first frame goes straight to the time-out
        // and no countdown passes the mark. The count runs over both cases, so it must stay at
        // zero throughout.
        EXPECT_EQ(started("Extra_5_Seconds"), 0);
    }
}

TEST_F(TimerFixture, TheTimeOutPopupIsPlacedOverAnotherPopup) {
    engine::Object& crowd_popup = popup_template("Crowd_Popup_10");
    engine::Object& placed = world.instantiate(crowd_popup, &container);
    placed.set_local_position({40, 0, 0});
    clock.set_position({300, 500, 0}); // copies are made here, then centred in the container
    start_clock(0.0f);
    step();
    // Unlike the crowd and win popups, this one does not wait for an empty container: its
    // background goes in as first sibling, behind what is there, and the popup goes in last, on
    // top.
    ASSERT_EQ(shown(), (std::vector<std::string>{"Time_Out_Popup_Bg", "Crowd_Popup_10", "Time_Out"}));
    const engine::Object& background = *container.child(0);
    const engine::Object& popup = *container.child(2);
    EXPECT_EQ(background.local_scale(), engine::Vec3::one() * 0.5f);
    EXPECT_EQ(popup.local_scale(), engine::Vec3::one());
    EXPECT_EQ(background.local_position(), engine::Vec3{});
    EXPECT_EQ(popup.local_position(), engine::Vec3{});
}

TEST_F(TimerFixture, ContinueClosesThePausePanelAndRunsAgain) {
    engine::Object& pause = world.create_object("Half_Time_Panel");
    Timer& timer = start_clock(50.0f);
    // Assigned after the clock woke, so Continue() has to use the panel set at the time of the
    // call.
    timer.Half_Time_Panel = pause;
    timer.timerIsRunning = false;
    world.time().time_scale = 0.0f;
    step(1.0f, 3);
    EXPECT_FLOAT_EQ(timer.timeRemaining, 50.0f);
    timer.Continue();
    EXPECT_FALSE(pause.active_self());
    // A full second must come off again, 50 to 49, although the time scale was set to 0 for the
    // pause.
    step(1.0f);
    EXPECT_FLOAT_EQ(timer.timeRemaining, 49.0f);
}

// The result depends on Win_State at the moment of the call: with the flag unset it is Fail, and
// the same clock gives Complete once the flag is stored. No frame has to pass in between.
TEST_F(TimerFixture, SetCompleteReadsTheStoredWin) {
    Timer& timer = start_clock(50.0f);
    timer.Set_Complete();
    EXPECT_EQ(round.Game_State, "Fail");
    state::Set_Flag(world.settings(), state::Keys::Win_State);
    timer.Set_Complete();
    EXPECT_EQ(round.Game_State, "Complete");
}

// Two digits are a minimum, not a limit: 5 gains a leading zero, while 125 keeps its three digits.
// The float's decimals are not written.
TEST(Two_Digits, PadsToTwoDigits) {
    EXPECT_EQ(Two_Digits(0.0f), "00");
    EXPECT_EQ(Two_Digits(5.0f), "05");
    EXPECT_EQ(Two_Digits(59.0f), "59");
    EXPECT_EQ(Two_Digits(125.0f), "125");
}

} // namespace
