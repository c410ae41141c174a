/*
 * Refreshes two independent labels by polling every frame: coins from the wallet record, points
 * from the stored settings. A missing label or record leaves the text it would have fed unchanged.
 */
#include "round/Game_Data.h"

#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

#include <string>

// Panel_Manager asks for the win popup while this stored count reads 4, so a 4 left from the last
// round would start winning the new one.
void Game_Data::awake() {
    state::Delete(world().settings(), state::Keys::Death_State);
}

void Game_Data::late_update() {
    const engine::Settings& settings = world().settings();
    engine::TextLabel* label = coin_Label.get();
    if (label != nullptr && monetary_System_Class != nullptr) {
        label->text = std::to_string(monetary_System_Class->Money);
    }
    engine::TextLabel* points = rank_Label.get();
    if (points == nullptr || my_Scriptable_Objects_Class == nullptr) {
        return;
    }
    // Past the top of the ladder there is no next threshold: the points stand alone.
    const int* next = my_Scriptable_Objects_Class->Next_Threshold(my_Scriptable_Objects_Class->Current_Rank_Index);
    const std::string owned = std::to_string(state::Get_Amount(settings, state::Keys::Current_Point));
    points->text = next != nullptr ? owned + "/ " + std::to_string(*next) : owned;
}
