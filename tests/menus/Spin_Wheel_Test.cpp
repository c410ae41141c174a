// The prize wheel: the rounding rule, the step timings, the final-angle correction and one spin at a time.
#include "Menu_Fixture.h"
#include "menus/Monetary_System_Class.h"
#include "menus/Progress_Keeper.h"
#include "menus/Spin_Wheel.h"
#include "platform/base/TemporaryFolder.h"
#include "state/Stored_Keys.h"

#include <cmath>
#include <filesystem>
#include <map>

TEST(Spin_Wheel_Rules, RoundingGoesToTheNearestIntegerAndTiesToTheEvenOne) {
    // Ties are where this differs from std::round, which would turn 10.5 into 11 and 112.5 into
    // 113.
    const std::pair<double, int> cases[] = {{10.5, 10}, {11.5, 12}, {10.49, 10},  {10.51, 11},  {17.85, 18},
                                            {0.5, 0},   {1.5, 2},   {112.5, 112}, {202.5, 202}, {359.5, 360}};
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(Round_Half_Even(value), rounded) << value;
    }
}

TEST(Spin_Wheel_Rules, TheWaitsOfASpinAddUpAsTheStepCountSays) {
    // Total seconds for each number of steps. The wait of a single step depends on the whole count
    // as well as on its own position, which is why the function takes both.
    const std::map<int, double> totals = {{20, 3.3}, {21, 3.5}, {22, 3.6}, {23, 3.7}, {24, 4.1},
                                          {25, 4.3}, {26, 4.4}, {27, 4.5}, {28, 4.7}, {29, 4.9}};
    for (const auto& [steps, total] : totals) {
        double sum = 0.0;
        for (int step = 0; step < steps; ++step) {
            sum += Spin_Step_Interval(step, steps);
        }
        EXPECT_NEAR(sum, total, 1e-5) << steps << " steps";
    }
}

namespace {

class WheelTest : public MenuFixture {
  protected:
    // The wheel turns about the z axis. Its text is a separate node under the canvas, so a test
    // that makes several wheels must remove both before making the next one.
    Spin_Wheel& wheel_at(float degrees) {
        engine::Object& node = element("Wheel");
        node.set_local_rotation(engine::Quat::angle_axis(degrees, {0, 0, 1}));
        auto& wheel = node.add_component<Spin_Wheel>();
        wheel.winText = label("Win_Text");
        return wheel;
    }
    /// Holds the pointer for one frame, lets go, and steps until the spin is over; returns its game seconds.
    double spin(Spin_Wheel& wheel) {
        // The press is near the corner of the screen and not aimed at the wheel, which takes it
        // all the same.
        input.set_pointer({10, 10}, true);
        step();
        input.set_pointer({10, 10}, false);
        const double began = world.time().time;
        EXPECT_FALSE(wheel.isIdle);
        // The ten-second cap keeps a spin that never finishes from hanging the test; the longest
        // one takes 4.9 seconds.
        while (!wheel.isIdle && world.time().time - began < 10.0) {
            step();
        }
        return world.time().time - began;
    }
};

// The angle each step count ends at from 0 degrees (odd counts get the one correcting step).
const std::map<int, int> FINAL_FROM_ZERO = {{20, 90},  {21, 135}, {22, 135}, {23, 180}, {24, 180},
                                            {25, 225}, {26, 225}, {27, 270}, {28, 270}, {29, 315}};

} // namespace

TEST_F(WheelTest, EverySpinFromZeroEndsOnASectorWithItsTimingsAndSaysSo) {
    std::map<int, int> seen;
    // Tries seeds until all ten step counts have come up. Reseeding before each wheel makes the
    // draw repeatable.
    for (uint64_t seed = 1; seed < 400 && seen.size() < FINAL_FROM_ZERO.size(); ++seed) {
        world.random().reseed(seed);
        Spin_Wheel& wheel = wheel_at(0.0f);
        step();
        const double seconds = spin(wheel);
        const int steps = wheel.randomValue;
        ASSERT_TRUE(FINAL_FROM_ZERO.contains(steps)) << steps;
        EXPECT_EQ(wheel.finalAngle, FINAL_FROM_ZERO.at(steps)) << steps << " steps";
        EXPECT_EQ(wheel.winText->text, "Kazandın 2");
        // The same sum as in the timing test, now compared with the game time a real spin took.
        // Two frames of slack cover the whole-frame steps.
        const double waits = [&] {
            double sum = 0.0;
            for (int i = 0; i < steps; ++i) {
                sum += Spin_Step_Interval(i, steps);
            }
            return sum;
        }();
        EXPECT_NEAR(seconds, waits, 2.0 * FRAME) << steps << " steps";
        const engine::Vec3 angles = wheel.object().local_rotation().to_euler();
        EXPECT_NEAR(angles.z, static_cast<float>(wheel.finalAngle), 0.01f);
        ++seen[steps];
        world.remove(wheel.object());
        // The text isn't a child of the wheel and would stay behind, leaving several nodes with
        // this name.
        world.remove(*world.find("Win_Text"));
        step();
    }
    EXPECT_EQ(seen.size(), FINAL_FROM_ZERO.size()) << "every step count from 20 to 29 comes up";
}

TEST_F(WheelTest, AWheelThatStopsOnZeroSaysTheFirstPrizeAndKeepsItsAngleForTheNextSpin) {
    for (uint64_t seed = 1; seed < 400; ++seed) {
        world.random().reseed(seed);
        Spin_Wheel& wheel = wheel_at(270.0f);
        step();
        spin(wheel);
        // Only a draw of 20 steps ends on 0 from this start, so wheels with another draw are
        // thrown away and the next seed is tried.
        if (wheel.randomValue == 20) { // 270 + 450 = 720
            EXPECT_EQ(wheel.finalAngle, 0);
            EXPECT_EQ(wheel.winText->text, "Kazandın 1");
            // The same wheel spins again without being reset. The table for a start at 0 fits only
            // if the wheel kept the angle it stopped on.
            spin(wheel);
            EXPECT_EQ(wheel.finalAngle, FINAL_FROM_ZERO.at(wheel.randomValue)) << "the next spin starts at 0";
            return;
        }
        world.remove(wheel.object());
        world.remove(*world.find("Win_Text"));
        step();
    }
    FAIL() << "no seed drew 20 steps";
}

// No ticks: every frame turns the wheel a little, never back, slower and slower, to a stop on the sector
// it announces; the pointer held all along starts no second spin.
TEST_F(WheelTest, ASpinTurnsSmoothlyAndSlowsToAStopOnTheSectorItAnnounces) {
    for (uint64_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE(seed);
        world.random().reseed(seed);
        Spin_Wheel& wheel = wheel_at(0.0f);
        step();
        input.set_pointer({10, 10}, true);
        step();
        const int steps = wheel.randomValue;
        std::vector<double> turns;
        double last = 0.0;
        // At most 600 frames, ten seconds of game time.
        while (!wheel.isIdle && turns.size() < 600) {
            step();
            double angle = wheel.object().local_rotation().to_euler().z;
            // Euler angles can come back negative; this brings them into 0 to 360, the range
            // finalAngle is compared in.
            angle = angle < 0.0 ? angle + 360.0 : angle;
            // The turn since the last frame, carried across the full circle: from 359 to 2 gives
            // 3. A turn backwards by 1 would read as 359 and break the limit of 12 below.
            turns.push_back(std::fmod(angle - last + 360.0, 360.0));
            last = angle;
            EXPECT_EQ(wheel.randomValue, steps) << "one spin while the pointer is held";
        }
        input.set_pointer({10, 10}, false);
        ASSERT_GT(turns.size(), 100u) << "the turn takes seconds, not a jump";
        for (size_t i = 0; i < turns.size(); ++i) {
            EXPECT_LT(turns[i], 12.0) << "frame " << i << ": a smooth turn, not a step of 22.5 degrees";
            if (i > 0) {
                // The small allowance absorbs rounding in the angles, so that two nearly equal
                // turns don't count as speeding up.
                EXPECT_LE(turns[i], turns[i - 1] + 1e-3) << "frame " << i << ": it only slows down";
            }
        }
        EXPECT_LT(turns.back(), 0.05) << "it comes to rest";
        EXPECT_EQ(wheel.finalAngle % 45, 0);
        EXPECT_NEAR(last, static_cast<double>(wheel.finalAngle), 0.01) << "it rests on the sector";
        EXPECT_EQ(wheel.winText->text, "Kazandın " + std::to_string(Spin_Wheel::Prize_At(wheel.finalAngle)));
        world.remove(wheel.object());
        world.remove(*world.find("Win_Text"));
        step();
    }
}

TEST_F(WheelTest, AWheelHiddenMidSpinSpinsAgainWhenShown) {
    Spin_Wheel& wheel = wheel_at(0.0f);
    step();
    input.set_pointer({10, 10}, true); // the close button's press starts a spin
    step();
    input.set_pointer({10, 10}, false);
    // A quarter of a second is well inside even the shortest spin of 3.3 seconds, so the wheel is
    // hidden while still turning.
    run_for(0.25);
    wheel.object().set_active(false);
    step();
    wheel.object().set_active(true);
    step();
    // Hiding cuts the spin short before it can report its end. The wheel must be idle again once
    // shown, since a press is only useful then.
    EXPECT_TRUE(wheel.isIdle);
    spin(wheel);
    EXPECT_TRUE(wheel.isIdle);
    EXPECT_EQ(wheel.finalAngle % 45, 0);
}

TEST(Spin_Wheel_Rules, TheWaitIsSaidInHoursAndMinutesRoundedUp) {
    // Seconds are rounded up to whole minutes before the hours are split off: 3599 becomes 60
    // minutes and reads as one hour and no minutes. 11520 seconds are 192 minutes, 3 hours and 12.
    const std::pair<int64_t, const char*> cases[] = {{1, "1 dk"},         {60, "1 dk"},        {61, "2 dk"},
                                                     {3599, "1 sa 0 dk"}, {3600, "1 sa 0 dk"}, {11520, "3 sa 12 dk"},
                                                     {14400, "4 sa 0 dk"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(Wait_Text(seconds), text) << seconds;
    }
}

namespace {

constexpr int64_t HOUR = 3600;
constexpr int64_t NOON = 1'900'000'000; // past 2038's 32-bit limit on purpose

// One launch of the menu on a settings file: a wallet restored from it and a wheel with a four-hour
// interval on a clock the test sets.
struct Wheel_Launch {
    // NOW is held by reference through the clock, so the caller's variable must outlive the
    // launch, and changing it moves the clock at once.
    explicit Wheel_Launch(const std::filesystem::path& file, const int64_t& now) : store(engine::Settings::open(file)) {
        // The keeper and the wheel point at the same wallet record inside `assets`, not at copies,
        // so the restored money and the prize meet in one place.
        world.create_object("Progress").add_component<Progress_Keeper>().monetary_System_Class =
            &assets.record<Monetary_System_Class>();
        engine::Object& node = world.create_object("Wheel");
        wheel = &node.add_component<Spin_Wheel>();
        wheel->winText = world.create_object("Win_Text").add_component<engine::TextLabel>();
        wheel->Next_Text = world.create_object("Next_Spin_Text").add_component<engine::TextLabel>();
        wheel->wallet = &assets.record<Monetary_System_Class>();
        wheel->Spin_Interval = 4.0 * HOUR;
        wheel->Clock = [&now] { return now; };
        // Runs the first frame, so the wallet is restored and the wheel started before a test
        // reads either.
        world.step(FRAME);
    }
    /// A press of the wheel; true when it started a spin (then run to its end).
    bool press() {
        world.system<engine::Input>().set_pointer({10, 10}, true);
        world.step(FRAME);
        world.system<engine::Input>().set_pointer({10, 10}, false);
        // Read before the next frame: the press frame has either started a spin or refused it by
        // now.
        const bool started = !wheel->isIdle;
        for (int frame = 0; frame < 600 && !wheel->isIdle; ++frame) {
            world.step(FRAME);
        }
        // One more frame after the spin, or after a refusal, so that the texts read by the test
        // are up to date.
        world.step(FRAME);
        return started;
    }
    [[nodiscard]] int money() { return assets.record<Monetary_System_Class>().Money; }

    static constexpr float FRAME = 1.0f / 60.0f;
    // The order matters: members are built from top to bottom, and the world takes pointers to the
    // assets and the store. It is also destroyed before them.
    engine::Assets assets{KALABALIK_ASSET_DIR};
    std::unique_ptr<engine::Settings> store;
    engine::World world{{.seed = 5, .settings = store.get(), .assets = &assets}};
    Spin_Wheel* wheel = nullptr;
};

} // namespace

// A spin pays what it announces into the wallet; the next is refused, saying when it comes, until the
// interval has passed, and that holds across a restart; a clock set back never stretches the wait.
TEST(Spin_Wheel_Interval, OneFreeSpinPerIntervalPaidIntoTheWalletAndKeptAcrossARestart) {
    const engine::TemporaryFolder folder{"kalabalik_wheel"};
    const std::filesystem::path file = folder / "settings.db";
    int64_t now = NOON;
    int wallet_after = 0;
    {
        // The inner block ends this launch and closes its settings before the second one opens the
        // same file, so what the second sees came from the file.
        Wheel_Launch first(file, now);
        EXPECT_EQ(first.wheel->Next_Text->text, "") << "a first spin is due at once";
        const int before = first.money();
        ASSERT_TRUE(first.press());
        const int prize = Spin_Wheel::Prize_At(first.wheel->finalAngle);
        EXPECT_EQ(first.wheel->winText->text, "Kazandın " + std::to_string(prize));
        EXPECT_EQ(first.money(), before + prize) << "it pays what it says";
        EXPECT_EQ(state::Get(*first.store, state::Keys::Wallet_Money), first.money());
        EXPECT_EQ(state::Get(*first.store, state::Keys::Wheel_Spun_At), std::to_string(NOON));
        // 3570 seconds after the spin, 14400 - 3570 = 10830 are left. That is 180.5 minutes,
        // rounded up to 181, hence 3 hours and 1 minute.
        now = NOON + HOUR - 30;
        const int angle = first.wheel->finalAngle;
        EXPECT_FALSE(first.press()) << "one spin per interval";
        EXPECT_EQ(first.money(), before + prize);
        EXPECT_EQ(first.wheel->finalAngle, angle);
        EXPECT_EQ(first.wheel->Next_Text->text, "Sonraki çevirme: 3 sa 1 dk");
        wallet_after = first.money();
    }
    struct Step {
        int64_t at;
        bool spins;
        const char* next_text; ///< after the press
    };
    // Fifty seconds before the interval ends the press is refused with one minute left. With the
    // clock a month back the wait is cut to one full interval and doesn't grow by that month. At
    // exactly four hours the wheel is due, and the new spin starts a new wait of the full length.
    const Step after_restart[] = {
        {NOON + 4 * HOUR - 50, false, "Sonraki çevirme: 1 dk"},
        {NOON - 30 * 24 * HOUR, false, "Sonraki çevirme: 4 sa 0 dk"}, // a clock set back a month
        {NOON + 4 * HOUR, true, "Sonraki çevirme: 4 sa 0 dk"},
    };
    Wheel_Launch second(file, now);
    EXPECT_EQ(second.money(), wallet_after) << "the wallet came back from the store";
    for (const Step& step : after_restart) {
        SCOPED_TRACE(step.at - NOON);
        now = step.at;
        const int before = second.money();
        EXPECT_EQ(second.press(), step.spins);
        // A refused press must pay nothing, although finalAngle may still hold the angle of an
        // earlier spin.
        EXPECT_EQ(second.money() - before, step.spins ? Spin_Wheel::Prize_At(second.wheel->finalAngle) : 0);
        EXPECT_EQ(second.wheel->Next_Text->text, step.next_text);
    }
}
