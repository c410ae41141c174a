#pragma once
// The round's in-play feedback: the crowd popup ladder (a popup and a cheer as the player's crowd passes
// 10, 25, 50, 75 and 100) and the win popup that, a second after it shows, declares the round won.
// Both only enter an empty popup container; a refused crowd popup is tried again the next frame.
// The player's crowd size is read from the round record's slot 0, which the player's leader writes every
// frame before this runs (after all movement).

#include "platform/core/Object.h"

#include <array>
#include <vector>

namespace engine {
class TextLabel;
}

struct In_Game_Data_Class;

/// The crowd sizes that bring up a popup, tier 0 to 4.
inline constexpr std::array<int, 5> CROWD_POPUP_TIERS{10, 25, 50, 75, 100};

class In_Game_Data : public engine::ComponentBase<In_Game_Data> {
  public:
    ENGINE_COMPONENT(In_Game_Data)

    engine::Ref<engine::TextLabel> Kill_Text;       ///< authored only
    engine::Ref<engine::TextLabel> Crowd_Size_Text; ///< authored only
    ::In_Game_Data_Class* _Game_Data_Class = nullptr;
    int Kill_Val = 0;
    int Crowd_Val = 0;       ///< authored only
    int Enemy_Crowd_Val = 0; ///< authored only
    /// One popup template per tier, in the order of CROWD_POPUP_TIERS (at least five).
    std::vector<engine::Ref<engine::Object>> Crowd_Popups;
    engine::Ref<engine::Object> Crowd_Popup_Bg;
    int Crowd_Size = 0;
    /// Per tier: its popup counts as shown (at least five; authored all false).
    std::vector<bool> Crowd_Popup_Sizes = std::vector<bool>(CROWD_POPUP_TIERS.size(), false);
    engine::Ref<engine::Object> Panel_Popup;
    engine::Ref<engine::Object> Win_Popup;

    void late_update() override;

    /// Places OBJ as the popup of tier INDEX with a cheer; nothing while the container holds anything.
    void Spawn_Crowd_Popup(const engine::Object* obj, int Index);
    /// Places the win popup and declares the win a second later; nothing while the container holds anything.
    void Win_Popup_();
    /// The round is won: its state "Complete" and the stored finish flag raised.
    void Win_It();
    /// Adds the stored kills to the record's total.
    void Kill_Up();
    ENGINE_OPERATIONS(In_Game_Data, Win_It, Kill_Up)

  private:
    void Climb_Ladder(int crowd);
    [[nodiscard]] bool Container_Busy() const;
};
