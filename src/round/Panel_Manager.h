#pragma once
// The round's panel manager as far as fights need it: the eliminated popups it is asked for and the
// failure it runs when the player's leader dies. The end-of-round panels themselves come later; until
// then this records what was asked and ends the round by marking it failed.

#include "platform/core/Object.h"

#include <string>
#include <vector>

struct In_Game_Data_Class;

class Panel_Manager : public engine::ComponentBase<Panel_Manager> {
  public:
    ENGINE_COMPONENT(Panel_Manager)

    ::In_Game_Data_Class* in_Game_Data_Class = nullptr;
    /// Every popup asked for, in order: "Positive" (a rival eliminated) or "Negative" (the player).
    std::vector<std::string> Eliminated_Popups;
    /// How many failure routines were started, and whether one has run to its end.
    int Fail_Started = 0;
    bool Round_Failed = false;

    /// Shows the popup that tells of an elimination ("Positive" or "Negative").
    void Spawn_Eliminated_Popup(const std::string& kind);
    /// The failure routine: waits DELAY game seconds, then ends the round as failed. The caller hosts it.
    engine::Routine Fail_It(double delay);
};
