// The prize wheel: the rounding rule, the step timings, the final-angle correction and one spin at a time.
#include "Menu_Fixture.h"
#include "menus/Spin_Wheel.h"

#include <map>

// Checks the prize wheel in two layers. The plain tests call the rounding and wait functions
// directly, while the fixture tests put a wheel at a chosen angle, press the pointer and step the
// world until the wheel is idle again. The step count is drawn at random, so tests that need a
// certain count try seed after seed and read the draw back from randomValue. The same wait
// function then gives the expected length of a whole spin.
TEST(Spin_Wheel_Rules, RoundingGoesToTheNearestIntegerAndTiesToTheEvenOne) {
    // Ties sit on both sides of an even number: 10.5 goes down to 10 and 11.5 up to 12. 359.5
    // gives 360, so the rounding itself does not wrap a full turn to 0.
    const std::pair<double, int> cases[] = {{10.5, 10}, {11.5, 12}, {10.49, 10},  {10.51, 11},  {17.85, 18},
                                            {0.5, 0},   {1.5, 2},   {112.5, 112}, {202.5, 202}, {359.5, 360}};
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(Round_Half_Even(value), rounded) << value;
    }
}

TEST(Spin_Wheel_Rules, TheWaitsOfASpinAddUpAsTheStepCountSays) {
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
    Spin_Wheel& wheel_at(float degrees) {
        engine::Object& node = element("Wheel");
        node.set_local_rotation(engine::Quat::angle_axis(degrees, {0, 0, 1}));
        auto& wheel = node.add_component<Spin_Wheel>();
        wheel.winText = label("Win_Text");
        return wheel;
    }
    /// Holds the pointer for one frame, lets go, and steps until the spin is over; returns its game seconds.
    double spin(Spin_Wheel& wheel) {
        input.set_pointer({10, 10}, true);
        step();
        input.set_pointer({10, 10}, false);
        // The clock is read after the frame that started the spin, so the result covers the waits
        // and not the press.
        const double began = world.time().time;
        EXPECT_FALSE(wheel.isIdle);
        // The longest spin in the totals above takes 4.9 s. The limit of 10 s ends the loop for a
        // wheel that never gets idle, and its time then misses the expected waits.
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
    // Seeds are tried until all ten step counts have come up. The limit of 400 makes a count that
    // is never drawn fail at the size check below instead of looping on.
    for (uint64_t seed = 1; seed < 400 && seen.size() < FINAL_FROM_ZERO.size(); ++seed) {
        world.random().reseed(seed);
        Spin_Wheel& wheel = wheel_at(0.0f);
        step();
        const double seconds = spin(wheel);
        const int steps = wheel.randomValue;
        ASSERT_TRUE(FINAL_FROM_ZERO.contains(steps)) << steps;
        EXPECT_EQ(wheel.finalAngle, FINAL_FROM_ZERO.at(steps)) << steps << " steps";
        // No angle in the table is 0, so each of these spins names the second prize.
        EXPECT_EQ(wheel.winText->text, "Kazandın 2");
        const double waits = [&] {
            double sum = 0.0;
            for (int i = 0; i < steps; ++i) {
                sum += Spin_Step_Interval(i, steps);
            }
            return sum;
        }();
        // The wheel can act only on whole frames, so the measured time may be off by up to two of
        // them.
        EXPECT_NEAR(seconds, waits, 2.0 * FRAME) << steps << " steps";
        const engine::Vec3 angles = wheel.object().local_rotation().to_euler();
        EXPECT_NEAR(angles.z, static_cast<float>(wheel.finalAngle), 0.01f);
        ++seen[steps];
        world.remove(wheel.object());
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
        // A step is 22.5 degrees, so 20 steps turn 450. From 270 no other count from 20 to 29 ends
        // on 0: 21 steps reach 742.5, which is 22.5 past two full turns.
        if (wheel.randomValue == 20) { // 270 + 450 = 720
            EXPECT_EQ(wheel.finalAngle, 0);
            EXPECT_EQ(wheel.winText->text, "Kazandın 1");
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

TEST_F(WheelTest, HoldingThePointerDuringASpinStartsNoSecondOne) {
    Spin_Wheel& wheel = wheel_at(0.0f);
    step();
    input.set_pointer({10, 10}, true);
    step();
    run_for(0.35);
    const engine::Vec3 angles = wheel.object().local_rotation().to_euler();
    EXPECT_NEAR(angles.z, 4 * 22.5f, 0.01f) << "steps at 0, 0.1, 0.2 and 0.3 s, one spin's worth";
    EXPECT_FALSE(wheel.isIdle);
}

TEST_F(WheelTest, AWheelHiddenMidSpinSpinsAgainWhenShown) {
    Spin_Wheel& wheel = wheel_at(0.0f);
    step();
    input.set_pointer({10, 10}, true); // the close button's press starts a spin
    step();
    input.set_pointer({10, 10}, false);
    // By the timings in the test above, the steps at 0, 0.1 and 0.2 s are done here, so the wheel
    // is hidden at 67.5 degrees, between two sectors.
    run_for(0.25);
    wheel.object().set_active(false);
    step();
    wheel.object().set_active(true);
    step();
    EXPECT_TRUE(wheel.isIdle);
    spin(wheel);
    EXPECT_TRUE(wheel.isIdle);
    // The step count is left to chance, so only the rule is checked: the spin ends on a multiple
    // of 45.
    EXPECT_EQ(wheel.finalAngle % 45, 0);
}
