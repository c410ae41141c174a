#pragma once
// The end screen. When it opens it reads the round's state once: a win silences the round, plays the win
// music a second later, shows the win titles, awards the round's one point and sends the new total to
// the tournament store; a loss does the same with the loss music and titles. Either way the result goes
// to analytics, a rewarded advert is offered four seconds in (if one is loaded), and nine seconds after
// it opens (or at once after a claim) the continue button shows. It sits below the claim buttons, never
// over them, and does not take them away: a claim on offer stays until it is taken, or declined by
// continuing without it, so closing the advert never loses it.

#include "platform/core/Object.h"

#include <vector>

struct In_Game_Data_Class;
struct My_Scriptable_Objects_Class;
class FGLib;
class GMA_Rew;
class Timer;

class Final_Panel : public engine::ComponentBase<Final_Panel> {
  public:
    ENGINE_COMPONENT(Final_Panel)

    std::vector<engine::Ref<engine::Object>> Completed_Titles;
    std::vector<engine::Ref<engine::Object>> Failed_Title;
    ::In_Game_Data_Class* in_Game_Data_Class = nullptr;
    engine::Ref<engine::Object> Continue_Button; ///< authored inactive
    engine::Ref<engine::Object> Button_x2;
    engine::Ref<engine::Object> Button_Claim;
    ::My_Scriptable_Objects_Class* rank_System = nullptr;
    engine::Ref<engine::Object> sound_Manager; ///< the sound player's node; its children are the emitters
    engine::Ref<::GMA_Rew> Ads;
    engine::Ref<::Timer> timer;
    float _Time = 0.0f;         ///< the time left on the round clock when the end screen opened
    engine::Ref<::FGLib> fgLib; ///< looked up in the scene when the screen opens

    /// The end sequence.
    void awake() override;
    /// Asks the advert to show; it shows only when one is loaded.
    void Reward_Show();
    /// Shows the continue button; the claim buttons stay as they are.
    void Continue_It();
    /// Stops every emitter under the sound player's node.
    void Delete_All_Sounds();
    void Win_Sound_Play();
    void Fail_Sound_Play();
    ENGINE_OPERATIONS(Final_Panel, Reward_Show, Continue_It, Win_Sound_Play, Fail_Sound_Play)

  private:
    void Won();
    void Lost();
};
