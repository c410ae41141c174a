/*
 * Sets the end title once, at creation, from whichever row is first in the leaderboard's list at
 * that moment.
 */
#include "crowd/Final_Panel_Leader.h"

#include "crowd/Crowd_Size_Checker.h"
#include "crowd/Local_Leaderboard.h"
#include "platform/ui/TextLabel.h"

void Final_Panel_Leader::awake() {
    const Local_Leaderboard* standings = local_Leaderboard.get();
    engine::TextLabel* title = Title_Text.get();
    if (Positions.empty() || standings == nullptr || standings->Players.empty() || title == nullptr) {
        return;
    }
    const engine::Object* first = standings->Players.front().get();
    const auto* row = first != nullptr ? first->get_component<Crowd_Size_Checker>() : nullptr;
    // A first row that is gone or has no checker counts as a win too.
    const bool rival_leads = row != nullptr && row->Enemy.get() != nullptr;
    title->text = rival_leads ? "KAYBETTİN" : "KAZANDIN";
}
