#pragma once
// The round clock. From the moment it wakes (the countdown's release, when it is held back) it counts
// the round's time down once per frame: the main display reads minutes and seconds ("01:05"), the
// last 30 seconds switch to a seconds display ("29 sn") in its own container, a warning sounds once at
// 5 seconds, and at zero the time-out popup is placed (even over another popup) and the stored finish
// flag is raised for the end of the round.
// The labels show what the previous frame computed, so the very first frame reads "00:00".
// With a showdown authored, the clock raises the round record's showdown flag as its last seconds begin.

#include "platform/core/Object.h"

#include <string>

namespace engine {
class TextLabel;
}

struct In_Game_Data_Class;

class Timer : public engine::ComponentBase<Timer> {
  public:
    ENGINE_COMPONENT(Timer)

    float timeRemaining = 10.0f; ///< seconds left; the round length is authored with the scene
    bool timerIsRunning = false;
    engine::Ref<engine::TextLabel> Time_Text;   ///< minutes and seconds, "MM:SS"
    engine::Ref<engine::TextLabel> Time_Text_2; ///< the last 30 seconds, "29 sn"
    engine::Ref<engine::Object> Time_2;         ///< holds the seconds display; authored inactive
    ::In_Game_Data_Class* in_Game_Data_Class = nullptr;
    engine::Ref<engine::Object> Time_Bar;    ///< authored only
    engine::Ref<engine::Object> Panel_Popup; ///< the round's popup container
    engine::Ref<engine::Object> Time_Out_Popup_Bg;
    engine::Ref<engine::Object> Time_Out;
    engine::Ref<engine::Object> Half_Time_Panel;
    bool Pause_State = false; ///< authored only
    /// Seconds: the round's last this many are its showdown, announced in the round record (0: none).
    float Showdown_Seconds = 0.0f;

    /// A new round's clock: the finish flag is cleared and the clock runs.
    void awake() override;
    void update() override;

    /// Whole minutes and whole seconds of TIME_TO_DISPLAY, for the next frame's labels.
    void DisplayTime(float timeToDisplay);
    /// Places a copy of OBJ with a copy of the time-out background in the popup container, whatever it holds.
    void Spawn_Crowd_Popup(const engine::Object* obj);
    /// Closes the pause panel and runs the clock and game time again.
    void Continue();
    /// The round's state from the stored "Win_State": "Complete" on 1, else "Fail".
    void Set_Complete();
    ENGINE_OPERATIONS(Timer, Continue, Set_Complete)

    [[nodiscard]] float Shown_Minutes() const { return minutes; }
    [[nodiscard]] float Shown_Seconds() const { return seconds; }

  private:
    float minutes = 0.0f;
    float seconds = 0.0f;
    bool Extra_Seconds_State = false;

    void Time_Out_Now();
    void Last_Seconds_Tick(float delta);
};

/// Two digits of a whole number of minutes or seconds: 5 reads "05".
std::string Two_Digits(float whole);
