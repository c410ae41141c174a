#pragma once
// The round's referee. At scene start it shows the countdown, or on the first round ever the tutorial.
// During the round it places the elimination popups and, once all four rivals are out, asks for the win
// popup. A round ends in one of three ways (time out, the player eliminated, every rival out); all meet in
// the stored "Finish_State" raised with a decided round state, and two seconds after that (or when a
// failure routine ends) the in-round objects give way to the end screen.

#include "platform/core/Object.h"

#include <string>
#include <vector>

struct In_Game_Data_Class;
class In_Game_Data;

class Panel_Manager : public engine::ComponentBase<Panel_Manager> {
  public:
    ENGINE_COMPONENT(Panel_Manager)

    std::vector<engine::Ref<engine::Object>> Game_Characters; ///< hidden at the end
    ::In_Game_Data_Class* in_Game_Data_Class = nullptr;
    engine::Ref<::In_Game_Data> in_Game_Data;
    engine::Ref<engine::Object> Eliminated_Opponent;
    engine::Ref<engine::Object> Green_Bg;
    engine::Ref<engine::Object> Eliminated_You;
    engine::Ref<engine::Object> Red_Bg;
    engine::Ref<engine::Object> Panel_Popup;
    engine::Ref<engine::Object> Countdown;
    engine::Ref<engine::Object> First_Tutorial;
    std::vector<engine::Ref<engine::Object>> Game_Objects;  ///< hidden at the end
    std::vector<engine::Ref<engine::Object>> Final_Objects; ///< authored inactive, shown at the end

    /// Every popup asked for, in order: "Positive" (a rival eliminated) or "Negative" (the player).
    std::vector<std::string> Eliminated_Popups;
    /// How many failure routines were started, and whether one has run to its end.
    int Fail_Started = 0;
    bool Round_Failed = false;

    /// The round state "null"; the countdown or the first round's tutorial.
    void awake() override;
    /// Both end signals hold: the end screen in two seconds (asked again every frame they hold).
    void update() override;
    /// Every rival out: the win popup, whenever the container is free.
    void late_update() override;

    /// Hides the in-round objects and the characters and shows the end objects. The same result however often.
    void Final_It();
    /// Waits DELAY_TIME game seconds, marks the round failed and does what Final_It does. The caller hosts it.
    engine::Routine Fail_It(double delay_Time);
    /// "Negative" places the popup telling the player they are out; anything else the opponent popup.
    /// Nothing while the container holds a popup.
    void Spawn_Eliminated_Popup(const std::string& State);
    ENGINE_OPERATIONS(Panel_Manager, Final_It)

    /// True once the end objects have been shown this round.
    [[nodiscard]] bool Final_Shown() const { return m_final_shown; }

  private:
    bool m_final_shown = false;
};
