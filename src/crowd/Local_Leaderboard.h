#pragma once
// The round's live standings: every 2 seconds the five rows are sorted by crowd size, largest first, slid
// into their slots over 1 second, and the round's provisional outcome is recorded: "Complete" while the
// player's row ("Player_1") leads, "Fail" otherwise, once every rival is released into the round. Rows only move on
// screen; their order among their siblings (which their crowd labels read their slot from) never changes. At equal size
// the player's row ranks below a rival's and rivals keep their authored order, so a tie for the lead is a loss, at the
// clock as on the board, and tied rows stay put from one check to the next.

#include "platform/base/Math.h"
#include "platform/core/Object.h"

#include <array>
#include <vector>

struct In_Game_Data_Class;

class Local_Leaderboard : public engine::ComponentBase<Local_Leaderboard> {
  public:
    ENGINE_COMPONENT(Local_Leaderboard)

    /// The five rows; their authored order defines the slots (the first leads). In standings order after a check.
    std::vector<engine::Ref<engine::Object>> Players;
    /// The slots' places in the board's space, recorded at creation from the rows' authored places.
    std::vector<engine::Vec3> Players_Points;
    ::In_Game_Data_Class* in_Game_Data_Class = nullptr;
    std::array<int, 5> Players_Crowd_Size{};

    void awake() override;
    /// Waits 2 seconds, re-sorts the rows, slides them, records the provisional outcome, and starts again.
    engine::Routine DoCheck();
    ENGINE_ROUTINES(Local_Leaderboard, DoCheck)

    /// Whether row A stands above row B: the larger crowd (by the rows' Crowd_Size_Checker), then the tie rule.
    static bool Ranks_Above(const engine::Ref<engine::Object>& a, const engine::Ref<engine::Object>& b);

  private:
    void Check();
};
