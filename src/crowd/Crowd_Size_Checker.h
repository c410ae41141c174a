#pragma once
// One row of the round's standings board: keeps the row's name and size labels up to date from the
// round's crowd-size table. The row's place among its sibling rows (0 to 4) is its table slot; 0 is the
// player's row. When a rival row's leader is gone the row shows "X" once, the stored "Death_State"
// counts the elimination, and the row's slot counts no followers from then on. The row's children: 1
// carries the name label, 2 the size label.

#include "platform/core/Object.h"

#include <string>

namespace engine {
class TextLabel;
}
struct In_Game_Data_Class;

class Crowd_Size_Checker : public engine::ComponentBase<Crowd_Size_Checker> {
  public:
    ENGINE_COMPONENT(Crowd_Size_Checker)

    int Crowd_Size = 0; ///< the row's crowd size (followers), copied from the table every frame
    ::In_Game_Data_Class* in_Game_Data_Class = nullptr;
    engine::Ref<engine::Object> Enemy; ///< the rival leader of this row; empty for the player's row

    void awake() override;
    void late_update() override;
    /// Writes the row's leader name once, 3 seconds after the board starts.
    engine::Routine Delay_Name_Update();
    ENGINE_ROUTINES(Crowd_Size_Checker, Delay_Name_Update)

    /// Whether the row has been marked eliminated.
    [[nodiscard]] bool Eliminated() const { return Death_State; }

  private:
    [[nodiscard]] int Slot() const;
    /// The name of the row's leader now; empty while it has none (a rival not yet released) or is gone.
    [[nodiscard]] std::string Leader_Name() const;
    void Mark_Eliminated();

    engine::Ref<engine::TextLabel> Crowd_Size_Label;
    engine::Ref<engine::TextLabel> Name_Label;
    bool Death_State = false;
};
