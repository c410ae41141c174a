/*
 * Adds up frame time and writes it to a label as minutes and seconds until the limit is passed,
 * then hands over to the scene manager.
 */
#include "menus/Time_Counter.h"

#include "menus/Scene_Manager.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"

#include <cmath>
#include <cstdio>

namespace {

std::string two_digits(float whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(whole));
    return text;
}

} // namespace

void Time_Counter::awake() {
    timerIsRunning = true;
}

void Time_Counter::update() {
    if (!timerIsRunning) {
        return;
    }
    // Tested before this frame's time is added: a count that reaches 3.01 now triggers on the next
    // update.
    if (timeRemaining > WAIT_SECONDS) {
        engine::log_info("Time has run out!");
        timerIsRunning = false;
        if (Scene_Manager* manager = scene_Manager.get()) {
            manager->Game_Scene();
        }
    }
    timeRemaining += world().time().delta;
    DisplayTime(timeRemaining);
    if (engine::TextLabel* text = Time_Text.get()) {
        text->text = two_digits(minutes) + ":" + two_digits(seconds);
    }
}

void Time_Counter::DisplayTime(float timeToDisplay) {
    // 75.4 seconds gives 1 and 15. `update` reads both fields right after this call.
    minutes = std::floor(timeToDisplay / 60.0f);
    seconds = std::floor(std::fmod(timeToDisplay, 60.0f));
}
