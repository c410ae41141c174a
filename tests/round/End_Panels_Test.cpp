/*
 * Checks how a round ends and what the end screen then pays. The first half drives Panel_Manager
 * through the finish flag, the death count and Game_State, and times the swap from in-round
 * objects to the end screen. The second half opens that screen with Final_Panel and Coin_Claim on
 * one object and follows points, titles, buttons and coins into the stored settings and the
 * wallet. Settings outlive the components within a test, so cases that loop must put back the keys
 * and objects they depend on. Components are added to inactive objects, filled in and then
 * activated, because they act on waking.
 */
#include "Round_Fixture.h"
#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"
#include "round/Coin_Claim.h"
#include "round/Final_Panel.h"
#include "round/In_Game_Data.h"
#include "round/Panel_Manager.h"
#include "state/Stored_Keys.h"

#include <functional>
#include <limits>
#include <set>

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A round's referee with the objects it swaps: one in-round object, one end object, one character.
class PanelFixture : public RoundFixture {
  protected:
    engine::Object& in_round = world.create_object("Joystick");
    engine::Object& end_screen = world.create_object("End_Screen");
    engine::Object& leader = world.create_object("Player");
    engine::Object& countdown = world.create_object("Count_Down");
    engine::Object& tutorial = world.create_object("First_Tutorial");
    engine::Object& feedback_object = world.create_object("In_Game_Data");
    // Null until start_round has run, which lets a test that loops start its round just once.
    Panel_Manager* panels = nullptr;

    // Builds a new referee around the fixture's objects and returns it after it has woken. It
    // hides the end screen but does not show in_round or leader again, so a test that plays
    // several rounds must reactivate those itself and remove the old manager first.
    Panel_Manager& start_round() {
        end_screen.set_active(false);
        auto& feedback = feedback_object.add_component<In_Game_Data>();
        feedback._Game_Data_Class = &round;
        feedback.Panel_Popup = container;
        feedback.Win_Popup = popup_template("Win_Popup");
        engine::Object& manager = world.create_object("Panel_Manager");
        // Held inactive while the fields are filled, so that waking, which already picks the
        // tutorial or the countdown, finds them set. The activation therefore has to stay last.
        manager.set_active(false);
        panels = &manager.add_component<Panel_Manager>();
        panels->in_Game_Data_Class = &round;
        panels->in_Game_Data = feedback;
        panels->Panel_Popup = container;
        panels->Eliminated_You = popup_template("Eliminated_You");
        panels->Red_Bg = popup_template("Red_Bg");
        panels->Eliminated_Opponent = popup_template("Eliminated_Opponent");
        panels->Green_Bg = popup_template("Green_Bg");
        panels->Countdown = countdown;
        panels->First_Tutorial = tutorial;
        panels->Game_Objects.emplace_back(in_round);
        panels->Final_Objects.emplace_back(end_screen);
        panels->Game_Characters.emplace_back(leader);
        manager.set_active(true);
        return *panels;
    }

    // All three parts of the swap must have happened; an end screen shown over a leader who is
    // still active does not count.
    bool ended() const { return end_screen.active_self() && !in_round.active_self() && !leader.active_self(); }

    /// Steps until the end screen shows; the game seconds that took, or -1 within LIMIT.
    double seconds_to_end(double limit) {
        // Measured on the game clock in whole frames, so the result can lie slightly past the
        // exact moment. The -1 cannot be mistaken for a duration, since at least one frame passes
        // before a success.
        const double from = world.time().time;
        while (world.time().time - from < limit) {
            step(FRAME);
            if (ended()) {
                return world.time().time - from;
            }
        }
        return -1.0;
    }
};

TEST_F(PanelFixture, EveryEndPathMeetsInTheTwoSignalsAndShowsTheEndScreen) {
    struct Case {
        const char* path;
        std::function<void()> end;
        double seconds; ///< from the path's moment to the end screen
        const char* state;
    };
    // The leader's death raises the flag and also starts the failure routine, yet two seconds are
    // expected, not four: the two waits must not add up. The rivals' path takes 1 + 2 = 3 seconds
    // because the win popup comes first.
    const Case cases[] = {
        {"time out while leading",
         [this] {
             round.Game_State = "Complete"; // the standings' last decision
             state::Set_Flag(world.settings(), state::Keys::Finish_State);
         },
         2.0, "Complete"},
        {"the leader's death",
         [this] {
             round.Game_State = "Fail";
             state::Set_Flag(world.settings(), state::Keys::Finish_State);
             panels->start_routine(panels->Fail_It(2.0));
         },
         2.0, "Fail"},
        {"a rival's trigger: the failure routine alone",
         [this] {
             round.Game_State = "Fail";
             panels->start_routine(panels->Fail_It(2.0));
         },
         2.0, "Fail"},
        {"every rival out: win popup, a second, then two",
         [this] { state::Set(world.settings(), state::Keys::Death_State, 4); }, 3.0, "Complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        start_round();
        // One quiet frame proves that the new round does not begin as ended, even after an earlier
        // case has finished.
        step(FRAME);
        EXPECT_FALSE(ended());
        c.end();
        // The tolerance of two and a half frames, about 0.04 seconds, covers the rounding to whole
        // frames.
        EXPECT_NEAR(seconds_to_end(6.0), c.seconds, 2.5 * FRAME);
        EXPECT_EQ(round.Game_State, c.state);
        EXPECT_TRUE(panels->Final_Shown());
        // Whatever hides an end object, the next frame shows it again while the signals hold.
        end_screen.set_active(false);
        step(FRAME);
        // Showing the screen again is demanded only while the finish flag is stored, since that
        // flag is one of the signals that must hold.
        if (state::Get(world.settings(), state::Keys::Finish_State) == 1) {
            EXPECT_TRUE(end_screen.active_self());
        }
        // Next case: a fresh scene's state.
        world.remove(panels->object());
        world.remove(*feedback_object.get_component<In_Game_Data>());
        clear_container();
        in_round.set_active(true);
        leader.set_active(true);
        // Without this the stored 4 would carry over into any case added after the last.
        // Finish_State is left as it is: a new round has to cope with a flag from the one before.
        state::Delete(world.settings(), state::Keys::Death_State);
        step(FRAME);
    }
}

TEST_F(PanelFixture, AFinishFlagLeftFromTheLastRoundDoesNotEndTheNewOne) {
    // Stored before the round starts, as a previous round would have left it.
    state::Set_Flag(world.settings(), state::Keys::Finish_State);
    start_round();
    EXPECT_EQ(round.Game_State, "null");
    step(FRAME, 60);
    round.Game_State = "Fail"; // the standings' first decision, before the clock has woken
    // Four seconds is twice the usual delay. Game_State now says Fail, so if the old flag still
    // counted, both signals would hold and the end screen would show after about two.
    EXPECT_EQ(seconds_to_end(4.0), -1.0);
}

TEST_F(PanelFixture, OnlyExactlyFourRivalsOutBringTheWinPopup) {
    for (const int out : {3, 4, 5}) {
        SCOPED_TRACE(out);
        clear_container();
        // The round starts on the first pass only, so the counts 3, 4 and 5 reach one and the same
        // manager, as they would while rivals drop out.
        if (panels == nullptr) {
            start_round();
        }
        state::Set(world.settings(), state::Keys::Death_State, out);
        step(FRAME);
        // One comparison checks both directions: the popup must be there at 4 and absent at 3 and
        // 5.
        EXPECT_EQ(shown() == std::vector<std::string>{"Win_Popup"}, out == 4);
    }
}

TEST_F(PanelFixture, TheFirstRoundEverShowsTheTutorialAndLaterOnesTheCountdown) {
    start_round();
    EXPECT_TRUE(tutorial.active_self());
    EXPECT_FALSE(countdown.active_self());
    // The stored 1 is what the second round goes by: its manager is new, but the settings are the
    // same.
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Tutorial_State), 1);
    world.remove(panels->object());
    step(FRAME);
    start_round();
    EXPECT_FALSE(tutorial.active_self());
    EXPECT_TRUE(countdown.active_self());
}

TEST_F(PanelFixture, EliminationPopupsTakeTheirColourAndWaitForAnEmptyContainer) {
    start_round();
    panels->Spawn_Eliminated_Popup("Negative");
    // The order is part of the check: the coloured background goes into the container before the
    // message.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Red_Bg", "Eliminated_You"}));
    panels->Spawn_Eliminated_Popup("Positive");
    EXPECT_EQ(shown().size(), 2u) << "an occupied container refuses";
    clear_container();
    panels->Spawn_Eliminated_Popup("Positive");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Green_Bg", "Eliminated_Opponent"}));
}

// The end screen with its claim: titles, buttons, the coin counter, the wallet and the ladder.
class EndScreenFixture : public RoundFixture {
  protected:
    My_Scriptable_Objects_Class ranks = assets.record<My_Scriptable_Objects_Class>();
    // Starts at 40 rather than 0, so a claim that replaced the balance instead of adding to it
    // would show up.
    Monetary_System_Class wallet{.Money = 40, .Gem = 0};
    engine::Object& screen = world.create_object("End_Screen");
    engine::Object& won_title = world.create_object("Completed", &screen);
    engine::Object& lost_title = world.create_object("Failed", &screen);
    engine::Object& claim_button = world.create_object("Button_Claim", &screen);
    engine::Object& double_button = world.create_object("Button_x2", &screen);
    engine::Object& continue_button = world.create_object("Continue_Button", &screen);
    engine::Object& counter = world.create_object("Target_Coin");
    engine::Object& coin = world.create_template("Coin", &templates);
    engine::TextLabel& amount = world.create_object("Coin_Text", &screen).add_component<engine::TextLabel>();
    Final_Panel* panel = nullptr;
    Coin_Claim* claim = nullptr;

    // Opens the screen for the given result. Game_State and all the fields must be set before the
    // last line, because activation is when the win is awarded and the claim amount is drawn. The
    // titles and the continue button are hidden first, so whatever shows later was shown by the
    // panel. The two claim buttons are not touched: a test that opens the screen again after a
    // claim has to bring them back.
    void open(const std::string& game_state) {
        round.Game_State = game_state;
        screen.set_active(false);
        for (engine::Object* hidden : {&won_title, &lost_title, &continue_button}) {
            hidden->set_active(false);
        }
        counter.set_position({300, 500, 0});
        panel = &screen.add_component<Final_Panel>();
        panel->in_Game_Data_Class = &round;
        panel->Completed_Titles.emplace_back(won_title);
        panel->Failed_Title.emplace_back(lost_title);
        panel->Continue_Button = continue_button;
        panel->Button_Claim = claim_button;
        panel->Button_x2 = double_button;
        panel->rank_System = &ranks;
        claim = &screen.add_component<Coin_Claim>();
        claim->Coin_Template = coin;
        claim->Target_Coin = counter;
        claim->Final_Panel = screen;
        // Coins are numbered from 1, so entry 0 belongs to no coin: the three coins fly for 0.5,
        // 0.75 and 1 second.
        claim->Times = {0.0f, 0.5f, 0.75f, 1.0f};
        claim->Coin_Number = 3;
        claim->monetary_System_Class = &wallet;
        claim->Coin_Text = amount;
        claim->final_Panel = *panel;
        screen.set_active(true);
    }

    int stored(state::Int_Key key) { return state::Get(world.settings(), key); }
    // Counts the direct children named exactly "Coin", so the Coin_Text label under the same
    // screen is left out.
    int coins_flying() const {
        int flying = 0;
        for (const engine::Object* child : screen.children()) {
            flying += child->name == "Coin" ? 1 : 0;
        }
        return flying;
    }
};

TEST_F(EndScreenFixture, AWinAwardsOnePointAndItsTitlesAndALossNeither) {
    for (const std::string result : {"Complete", "Fail", "null"}) {
        SCOPED_TRACE(result);
        // Points and sound counts keep growing from case to case, so each case compares with the
        // values from before its own opening.
        const int points_before = stored(state::Keys::Current_Point);
        const int ladder_before = ranks.Current_Point;
        const int wins_before = started("Win_Bg");
        const int losses_before = started("Fail_Bg");
        open(result);
        round.Game_State = "Fail"; // read once, when the screen opens
        const bool won = result == "Complete";
        EXPECT_EQ(stored(state::Keys::Current_Point), points_before + (won ? 1 : 0));
        EXPECT_EQ(ranks.Current_Point, ladder_before + (won ? 1 : 0));
        EXPECT_EQ(won_title.active_self(), won);
        EXPECT_EQ(lost_title.active_self(), result == "Fail");
        step(FRAME, 70);
        EXPECT_EQ(started("Win_Bg") - wins_before, won ? 1 : 0);
        EXPECT_EQ(started("Fail_Bg") - losses_before, result == "Fail" ? 1 : 0);
        // With the 70 frames above this makes 550, about 9.17 seconds, just past the moment when
        // the continue button is due.
        step(FRAME, 8 * 60);
        EXPECT_EQ(continue_button.active_self(), result != "null") << "the continue button at 9 s";
        EXPECT_TRUE(claim_button.active_self()) << "an untaken claim stays on offer beside it";
        EXPECT_TRUE(double_button.active_self());
        // Both components go while the screen object stays, so the next open adds fresh ones to
        // it.
        world.remove(*panel);
        world.remove(*claim);
        claim_button.set_active(true);
        step(FRAME);
    }
}

TEST_F(EndScreenFixture, TheClaimAmountStaysWhileTheScreenLivesAndIsDrawnAnewAfter) {
    open("Fail");
    const int first = claim->Claim_Coin;
    EXPECT_GE(first, CLAIM_LOWEST);
    EXPECT_LE(first, CLAIM_HIGHEST);
    EXPECT_EQ(amount.text, std::to_string(first));
    EXPECT_EQ(stored(state::Keys::Claim_Size), first);
    // A second claim component made while the amount is stored shows the same amount.
    engine::Object& again = world.create_object("Again");
    // Inactive while the component is added, so its waking happens at the activation, when the
    // stored amount is already there to be found.
    again.set_active(false);
    auto& second = again.add_component<Coin_Claim>();
    again.set_active(true);
    EXPECT_EQ(second.Claim_Coin, first);
    // The key goes with the second component although the first one still lives, and this leaves
    // the loop below free to draw.
    world.remove(again);
    step(FRAME);
    EXPECT_FALSE(state::Has(world.settings(), state::Keys::Claim_Size)) << "deleted when disabled";
    std::set<int> drawn;
    // Each object is removed and a frame stepped before the next is made, so no draw finds the
    // amount of the one before. Chance repeats are allowed for: more than 10 different values in
    // 20 draws is enough, while an amount that stuck would give 1.
    for (int i = 0; i < 20; ++i) {
        engine::Object& next = world.create_object("Next");
        drawn.insert(next.add_component<Coin_Claim>().Claim_Coin);
        world.remove(next);
        step(FRAME);
    }
    EXPECT_GT(drawn.size(), 10u) << "each screen draws its own amount";
}

TEST_F(EndScreenFixture, ThePlainClaimPaysOnceIntoBothPursesAndFliesItsCoins) {
    // The stored coins and the wallet start at different values, so a mix-up between the two
    // purses cannot pass.
    state::Set(world.settings(), state::Keys::Coin, 1000);
    open("Complete");
    const int amount_on_offer = claim->Claim_Coin;
    claim->Claim_It();
    // No frame passes between the three calls, so the refusal must take hold within the first call
    // rather than at the next step.
    claim->Claim_It();    // pressed again
    claim->Claim_It_X2(); // and the other button
    EXPECT_EQ(stored(state::Keys::Coin), 1000 + amount_on_offer);
    EXPECT_EQ(wallet.Money, 40 + amount_on_offer);
    EXPECT_EQ(stored(state::Keys::Wallet_Money), wallet.Money) << "kept at once, whoever stores the wallet";
    EXPECT_FALSE(claim_button.active_self());
    EXPECT_FALSE(double_button.active_self());
    step(FRAME);
    EXPECT_EQ(coins_flying(), 3);
    const engine::Object* first = nullptr;
    for (const engine::Object* child : screen.children()) {
        first = child->name == "Coin" ? child : first;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->local_scale().x, 0.85f, 1e-5f);
    // 41 frames, about 0.68 seconds, have now passed: beyond the 0.5 coin and short of the 0.75
    // one. The next 30 make 1.18 seconds, when the last coin is down too.
    step(FRAME, 40);
    EXPECT_EQ(coins_flying(), 2) << "the half-second coin has landed";
    step(FRAME, 30);
    EXPECT_EQ(coins_flying(), 0);
    // One sound for the whole burst, neither one per coin nor one per press.
    EXPECT_EQ(started("Claim_Coin"), 1);
}

TEST_F(EndScreenFixture, TheDoubledClaimPaysTwiceIntoTheWalletOnlyAndOnce) {
    state::Set(world.settings(), state::Keys::Coin, 1000);
    open("Fail");
    const int amount_on_offer = claim->Claim_Coin;
    claim->Claim_It_X2();
    // Must be refused: if it paid as well, the wallet would gain three times the amount and the
    // stored coins would move from 1000.
    claim->Claim_It();
    EXPECT_EQ(wallet.Money, 40 + 2 * amount_on_offer);
    EXPECT_EQ(stored(state::Keys::Coin), 1000) << "an advert's reward, not the doubled claim, adds to the stored coins";
}

// Whenever a claim is taken, early or long after the continue button came, the screen pays it and
// shows the way on in the same frame: there is never a screen without a button.
TEST_F(EndScreenFixture, AClaimStaysOnOfferUntilTakenAndTakingItShowsTheContinueButtonAtOnce) {
    struct Case {
        const char* when;
        double seconds; ///< after the screen opened
        bool doubled;
    };
    // The times fall on both sides of the nine seconds at which the continue button comes by
    // itself: at 0.5 and 6 the claim has to bring it, and at 30 it is already there.
    const Case cases[] = {{"plain, at once", 0.5, false},
                          {"doubled, at once", 0.5, true},
                          {"plain, after the advert", 6.0, false},
                          {"doubled, after the advert", 6.0, true},
                          {"plain, long after nine seconds", 30.0, false},
                          {"doubled, long after nine seconds", 30.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // Put back for each case, so the expected balance can be reckoned from 40 every time.
        wallet.Money = 40;
        open("Complete");
        step(FRAME, static_cast<int>(c.seconds * 60.0));
        ASSERT_TRUE(claim_button.active_self()) << "nothing but a claim takes the claim away";
        ASSERT_TRUE(double_button.active_self());
        EXPECT_EQ(continue_button.active_self(), c.seconds > 9.0);
        const int offered = claim->Claim_Coin;
        if (c.doubled) {
            claim->Claim_It_X2();
        } else {
            claim->Claim_It();
        }
        EXPECT_EQ(wallet.Money, 40 + (c.doubled ? 2 : 1) * offered);
        EXPECT_FALSE(claim_button.active_self());
        EXPECT_FALSE(double_button.active_self());
        EXPECT_TRUE(continue_button.active_self()) << "the next step shows with the claim";
        world.remove(*panel);
        world.remove(*claim);
        // The claim has hidden both buttons and open does not show them, so without these lines
        // the next case would fail its first assertion.
        claim_button.set_active(true);
        double_button.set_active(true);
        step(FRAME);
    }
}

TEST_F(EndScreenFixture, ClaimsIntoFullPursesKeepThemFullInsteadOfWrapping) {
    constexpr int MAX = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        bool doubled;
        int wallet_before;
    };
    // The third case overflows from below the limit: with an amount of 250 the doubled 500 would
    // pass the top by 200, and the wallet must stop at MAX.
    for (const Case test_case : {Case{"plain", false, MAX}, Case{"doubled", true, MAX},
                                 Case{"doubled, just short of the top", true, MAX - 300}}) {
        SCOPED_TRACE(test_case.name);
        state::Set(world.settings(), state::Keys::Coin, MAX);
        wallet.Money = test_case.wallet_before;
        open("Complete");
        if (test_case.doubled) {
            claim->Claim_It_X2();
        } else {
            claim->Claim_It();
        }
        // Holds for both buttons: the plain claim adds to a full total and must stay there, while
        // the doubled one leaves the stored coins alone.
        EXPECT_EQ(stored(state::Keys::Coin), MAX);
        EXPECT_EQ(wallet.Money, MAX);
        world.remove(*panel);
        world.remove(*claim);
        step(FRAME);
    }
}

TEST_F(EndScreenFixture, AStoredClaimAmountNoDrawCouldGiveIsDrawnAnewAndOneInRangeIsKept) {
    struct Case {
        int stored;
        bool kept;
    };
    // Both ends of the range count as valid. 99 and 500 lie outside it, and the negative and the
    // largest int stand for a damaged setting.
    for (const Case test_case : {Case{5000, false}, Case{-3, false}, Case{99, false}, Case{500, false},
                                 Case{std::numeric_limits<int>::max(), false}, Case{CLAIM_LOWEST, true},
                                 Case{CLAIM_HIGHEST, true}, Case{250, true}}) {
        SCOPED_TRACE(test_case.stored);
        state::Set(world.settings(), state::Keys::Coin, 1000);
        state::Set(world.settings(), state::Keys::Claim_Size, test_case.stored);
        open("Fail");
        const int offered = claim->Claim_Coin;
        EXPECT_GE(offered, CLAIM_LOWEST);
        EXPECT_LE(offered, CLAIM_HIGHEST);
        // An amount that is drawn anew cannot equal the stored one by chance, since the rejected
        // values lie outside the range that is drawn from.
        EXPECT_EQ(offered == test_case.stored, test_case.kept);
        EXPECT_EQ(stored(state::Keys::Claim_Size), offered) << "the drawn amount replaces the stored one";
        EXPECT_EQ(amount.text, std::to_string(offered));
        claim->Claim_It();
        EXPECT_EQ(stored(state::Keys::Coin), 1000 + offered) << "the claim pays what it offers";
        world.remove(*panel);
        world.remove(*claim);
        step(FRAME);
    }
}

TEST_F(EndScreenFixture, ANegativeStoredCoinTotalOrPointCountIsTakenAsNone) {
    // Negative totals must be read as 0 before anything is added: otherwise the win would leave
    // -19 points, and the claim would be eaten up by the missing 500 coins.
    state::Set(world.settings(), state::Keys::Coin, -500);
    state::Set(world.settings(), state::Keys::Current_Point, -20);
    open("Complete");
    EXPECT_EQ(stored(state::Keys::Current_Point), 1) << "the win's point on no points";
    const int offered = claim->Claim_Coin;
    claim->Claim_It();
    EXPECT_EQ(stored(state::Keys::Coin), offered);
}

TEST_F(EndScreenFixture, AWinAtThePointLimitKeepsTheLimit) {
    constexpr int MAX = std::numeric_limits<int>::max();
    // The stored count and the ladder are raised separately, so both start at the limit and one
    // more point must leave both there.
    state::Set(world.settings(), state::Keys::Current_Point, MAX);
    ranks.Current_Point = MAX;
    open("Complete");
    EXPECT_EQ(stored(state::Keys::Current_Point), MAX);
    EXPECT_EQ(ranks.Current_Point, MAX);
}

TEST_F(EndScreenFixture, ABurstFliesOnlyTheCoinsThatHaveAFlightTime) {
    open("Fail");
    // Set after the screen has opened, so the burst goes by the number it finds when the claim is
    // taken. Coins 4 to 10 have no entry in Times and must not be made.
    claim->Coin_Number = 10; // four times authored: coins 1 to 3
    claim->Claim_It();
    step(FRAME);
    EXPECT_EQ(coins_flying(), 3);
}

} // namespace
