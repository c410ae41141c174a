/*
 * Runs the wheel as one routine that turns, waits and turns again. `update` starts it only while
 * `isIdle` is true, and the routine holds that flag false until the result is shown. The angle is
 * read from the object once per spin and then kept in `m_angle`, from which each new rotation is
 * built.
 */
#include "menus/Spin_Wheel.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/TextLabel.h"

#include <cmath>

namespace {

constexpr int FEWEST_STEPS = 20;
constexpr int MOST_STEPS = 29; // inclusive
constexpr int SECTOR_DEGREES = 45;

// The z angle of a rotation about z only, in [0, 360).
double z_angle_of(engine::Quat rotation) {
    // A rotation about z stores the sine and cosine of half its angle in z and w, hence the
    // doubling. atan2 can give a negative angle: -90 becomes 270 below.
    double degrees = 2.0 * std::atan2(static_cast<double>(rotation.z), static_cast<double>(rotation.w)) * 180.0 / M_PI;
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

} // namespace

int Round_Half_Even(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5) {
        return static_cast<int>(below) + 1;
    }
    if (fraction < 0.5) {
        return static_cast<int>(below);
    }
    // Only exact ties get here: 10.5 has the even 10 below it and stays, 11.5 has 11 and goes up
    // to 12.
    const int lower = static_cast<int>(below);
    return lower % 2 == 0 ? lower : lower + 1;
}

float Spin_Step_Interval(int step, int steps) {
    float interval = 0.1f;
    // `step` counts from 0. With 25 steps the limits are 12 (from 12.5) and 21 (from 21.25), so
    // steps 13 to 21 wait 0.2 s and 22 to 24 wait 0.4 s. The later test must come second to
    // override the first.
    if (step > Round_Half_Even(steps * 0.5)) {
        interval = 0.2f;
    }
    if (step > Round_Half_Even(steps * 0.85)) {
        interval = 0.4f;
    }
    return interval;
}

void Spin_Wheel::start() {
    isIdle = true;
}

// The spin's routine ends with the hiding; without this the wheel would wait for it for ever.
void Spin_Wheel::on_disable() {
    isIdle = true;
}

void Spin_Wheel::update() {
    if (isIdle && world().system<engine::Input>().primary_pointer_held()) {
        start_routine(Spin());
    }
}

engine::Routine Spin_Wheel::Spin() {
    // Cleared before the first wait, so a pointer still held on the next frame starts no second
    // spin.
    isIdle = false;
    m_angle = z_angle_of(object().local_rotation());
    randomValue = world().random().range(FEWEST_STEPS, MOST_STEPS + 1);
    timeInterval = 0.1f;
    for (int step = 0; step < randomValue; ++step) {
        Turn_One_Step();
        timeInterval = Spin_Step_Interval(step, randomValue);
        co_await engine::wait_seconds(timeInterval);
    }
    // From 0, 21 steps end at 112.5, which rounds to 112 and is no multiple of 45; one more step
    // gives 135.
    if (Round_Half_Even(m_angle) % SECTOR_DEGREES != 0) {
        Turn_One_Step();
    }
    finalAngle = Round_Half_Even(m_angle);
    Show_Result();
    isIdle = true;
}

void Spin_Wheel::Turn_One_Step() {
    m_angle = std::fmod(m_angle + STEP_DEGREES, 360.0);
    object().set_local_rotation(engine::Quat::angle_axis(static_cast<float>(m_angle), {0, 0, 1}));
}

void Spin_Wheel::Show_Result() {
    engine::TextLabel* text = winText.get();
    if (text == nullptr) {
        return;
    }
    if (finalAngle == 0) {
        text->text = "Kazandın 1";
    } else if (finalAngle % SECTOR_DEGREES == 0 && finalAngle < 360) {
        text->text = "Kazandın 2";
    }
}
