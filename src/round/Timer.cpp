/*
 * Steps the round clock through a normal phase, a last-seconds phase and a time-out. Each update
 * runs one phase chosen from timeRemaining, then checks the showdown threshold and splits the new
 * time into the minutes and seconds that the next frame's labels read. The time-out clears
 * timerIsRunning, so later updates return at once until it is set again.
 */
#include "round/Timer.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "round/In_Game_Data_Class.h"
#include "round/Popup_Placement.h"
#include "state/Stored_Keys.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float LAST_SECONDS = 30.0f;
constexpr float WARNING_SECONDS = 5.0f;

std::string whole_text(float whole) {
    return std::to_string(static_cast<long long>(whole));
}

} // namespace

std::string Two_Digits(float whole) {
    // Room for any 64-bit value: at most 20 characters and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(whole));
    return text;
}

void Timer::awake() {
    state::Delete(world().settings(), state::Keys::Finish_State);
    timerIsRunning = true;
}

void Timer::update() {
    if (!timerIsRunning) {
        return;
    }
    const float delta = world().time().delta;
    // The negated comparison also sends a NaN to the time-out, where a plain "<= 0" would let it
    // through.
    if (!(timeRemaining > 0.0f)) {
        Time_Out_Now();
    } else if (timeRemaining <= LAST_SECONDS) {
        Last_Seconds_Tick(delta);
    } else {
        if (engine::TextLabel* label = Time_Text.get()) {
            label->text = Two_Digits(minutes) + ":" + Two_Digits(seconds);
        }
        timeRemaining -= delta;
    }
    // Tested after the tick, so the flag goes up in the same frame that the time crosses the
    // threshold.
    if (in_Game_Data_Class != nullptr && Showdown_Seconds > 0.0f && timeRemaining <= Showdown_Seconds) {
        in_Game_Data_Class->Showdown = true;
    }
    DisplayTime(timeRemaining);
}

void Timer::Time_Out_Now() {
    Spawn_Crowd_Popup(Time_Out.get());
    engine::log_info("Time has run out!");
    // The last tick can overshoot: 0.010 left minus a 0.016 frame gives -0.006, which DisplayTime
    // floors to -1. This reset comes in the next frame, before a label reads that value.
    timeRemaining = 0.0f;
    timerIsRunning = false;
    state::Set_Flag(world().settings(), state::Keys::Finish_State);
}

void Timer::Last_Seconds_Tick(float delta) {
    if (engine::TextLabel* label = Time_Text_2.get()) {
        // The seconds are a remainder of 60, but at 30 or less that equals the whole time left:
        // 29.4 reads "29 sn".
        label->text = whole_text(seconds) + " sn";
    }
    timeRemaining -= delta;
    if (engine::Object* display = Time_2.get(); display != nullptr && !display->active_self()) {
        display->set_active(true);
    }
    if (timeRemaining <= WARNING_SECONDS && !Extra_Seconds_State) {
        if (SoundManager* sounds = SoundManager::Try_Instance()) {
            sounds->PlaySound(GameSound::Extra_5_Seconds, nullptr);
        }
        // Set even when there is no sound manager, so the warning is attempted once per clock.
        Extra_Seconds_State = true;
    }
}

void Timer::DisplayTime(float timeToDisplay) {
    // For 65.5 the division gives 1.09, so 1 minute, and the remainder 5.5 gives 5 seconds.
    minutes = std::floor(timeToDisplay / 60.0f);
    seconds = std::floor(std::fmod(timeToDisplay, 60.0f));
}

void Timer::Spawn_Crowd_Popup(const engine::Object* obj) {
    if (engine::Object* container = Panel_Popup.get()) {
        Place_Popup(*container, obj, Time_Out_Popup_Bg.get(), object().position());
    }
}

void Timer::Continue() {
    if (engine::Object* panel = Half_Time_Panel.get()) {
        panel->set_active(false);
    }
    timerIsRunning = true;
    world().time().time_scale = 1.0f;
}

void Timer::Set_Complete() {
    if (in_Game_Data_Class == nullptr) {
        return;
    }
    const bool won = state::Get(world().settings(), state::Keys::Win_State) == 1;
    in_Game_Data_Class->Game_State = won ? "Complete" : "Fail";
}
