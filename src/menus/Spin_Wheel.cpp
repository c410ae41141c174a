#include "menus/Spin_Wheel.h"

#include "menus/Monetary_System_Class.h"
#include "menus/Progress_Keeper.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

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

// Fast at first, slowing to a stop: the wheel's speed falls to 0 as it reaches its sector.
double ease_out(double progress) {
    const double left = 1.0 - std::clamp(progress, 0.0, 1.0);
    return 1.0 - left * left * left;
}

// The stored seconds, or none when absent or not a whole number.
std::optional<int64_t> stored_spin_time(const engine::Settings& settings) {
    const std::string text = state::Get(settings, state::Keys::Wheel_Spun_At);
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return seconds;
}

// Where the primary pointer is held: the mouse's, else the first finger's that still touches.
engine::Vec2 held_position(const engine::Input& input) {
    if (input.pointer_held()) {
        return input.pointer_position();
    }
    for (const engine::Touch& touch : input.touches()) {
        if (touch.phase != engine::TouchPhase::ENDED) {
            return touch.position;
        }
    }
    return input.pointer_position();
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

std::string Wait_Text(int64_t seconds) {
    const int64_t minutes = (std::max<int64_t>(seconds, 0) + 59) / 60;
    const std::string rest = std::to_string(minutes % 60) + " dk";
    return minutes >= 60 ? std::to_string(minutes / 60) + " sa " + rest : rest;
}

int Spin_Wheel::Prize_At(int degrees) {
    return degrees % 360 == 0 ? 1 : 2;
}

void Spin_Wheel::start() {
    isIdle = true;
    Show_Next_Spin();
}

// A spin the player has started is theirs: hidden mid-turn, it lands and pays at once.
void Spin_Wheel::on_disable() {
    if (!isIdle) {
        Land();
    }
    isIdle = true;
}

int64_t Spin_Wheel::Now() const {
    return Clock ? Clock() : 0;
}

int64_t Spin_Wheel::Seconds_To_Next_Spin() const {
    const std::optional<int64_t> spun_at = stored_spin_time(world().settings());
    const auto interval = static_cast<int64_t>(std::ceil(std::max(Spin_Interval, 0.0)));
    if (!spun_at || interval == 0) {
        return 0;
    }
    // A clock set back never makes the wait longer than one interval.
    const int64_t since = Now() - *spun_at;
    return std::clamp<int64_t>(interval - since, 0, interval);
}

void Spin_Wheel::update() {
    Show_Next_Spin();
    engine::Input& input = world().system<engine::Input>();
    if (!isIdle || !input.primary_pointer_held() || Seconds_To_Next_Spin() > 0) {
        return;
    }
    // A press that a control takes (the close button) is that control's, not a spin.
    const engine::EventSystem* events = world().find_system<engine::EventSystem>();
    if (events != nullptr && events->handler_at(held_position(input)) != nullptr) {
        return;
    }
    start_routine(Spin());
}

engine::Routine Spin_Wheel::Spin() {
    isIdle = false;
    state::Set(world().settings(), state::Keys::Wheel_Spun_At, std::to_string(Now()));
    m_angle = z_angle_of(object().local_rotation());
    randomValue = world().random().range(FEWEST_STEPS, MOST_STEPS + 1);
    // The steps, carried on to the next whole sector: where the wheel stops is its prize.
    const double stepped = m_angle + randomValue * static_cast<double>(STEP_DEGREES);
    m_spin_from = m_angle;
    m_spin_turn = std::ceil(stepped / SECTOR_DEGREES - 1e-9) * SECTOR_DEGREES - m_angle;
    timeInterval = 0.0f;
    for (int step = 0; step < randomValue; ++step) {
        timeInterval += Spin_Step_Interval(step, randomValue);
    }
    m_unpaid = true;
    for (double turned = 0.0; turned < timeInterval;) {
        co_await engine::next_frame();
        turned += world().time().delta;
        Set_Angle(m_spin_from + m_spin_turn * ease_out(turned / timeInterval));
    }
    Land();
    isIdle = true;
}

void Spin_Wheel::Set_Angle(double degrees) {
    m_angle = std::fmod(degrees, 360.0);
    object().set_local_rotation(engine::Quat::angle_axis(static_cast<float>(m_angle), {0, 0, 1}));
}

void Spin_Wheel::Land() {
    if (!m_unpaid) {
        return;
    }
    m_unpaid = false;
    const int sector =
        static_cast<int>(std::lround((m_spin_from + m_spin_turn) / SECTOR_DEGREES)) % (360 / SECTOR_DEGREES);
    Set_Angle(sector * static_cast<double>(SECTOR_DEGREES));
    finalAngle = sector * SECTOR_DEGREES;
    Show_Result();
    if (wallet != nullptr) {
        Restore_Progress(world().settings(), wallet, nullptr);
        state::Pay_Into_Wallet(world().settings(), wallet->Money, Prize_At(finalAngle));
    }
}

void Spin_Wheel::Show_Result() {
    if (engine::TextLabel* text = winText.get()) {
        text->text = "Kazandın " + std::to_string(Prize_At(finalAngle));
    }
}

void Spin_Wheel::Show_Next_Spin() {
    engine::TextLabel* text = Next_Text.get();
    if (text == nullptr) {
        return;
    }
    const int64_t wait = Seconds_To_Next_Spin();
    std::string shown = wait > 0 ? Next_Format : "";
    if (const size_t slot = shown.find("{0}"); slot != std::string::npos) {
        shown.replace(slot, 3, Wait_Text(wait));
    }
    text->text = shown;
}
