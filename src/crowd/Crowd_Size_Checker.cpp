#include "crowd/Crowd_Size_Checker.h"

#include "crowd/Player.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "rivals/Enemy.h"
#include "round/In_Game_Data_Class.h"
#include "state/Stored_Keys.h"

#include <string>

namespace {

engine::Ref<engine::TextLabel> child_label(engine::Object& row, size_t index) {
    engine::Object* child = row.child(index);
    return child != nullptr ? child->get_component<engine::TextLabel>() : nullptr;
}

} // namespace

void Crowd_Size_Checker::awake() {
    Name_Label = child_label(object(), 1);
    Crowd_Size_Label = child_label(object(), 2);
    start_routine(Delay_Name_Update());
    // Every row clears it: the count of eliminated rivals starts at 0 each round.
    state::Delete(world().settings(), state::Keys::Death_State);
}

int Crowd_Size_Checker::Slot() const {
    return static_cast<int>(object().sibling_index());
}

engine::Routine Crowd_Size_Checker::Delay_Name_Update() {
    co_await engine::wait_seconds(3.0);
    // A rival draws its name when it is released, which may be after the board's 3 seconds: the row keeps
    // its authored text until there is a name to show (or the rival is gone).
    co_await engine::wait_until([this] { return !Leader_Name().empty() || (Slot() != 0 && Enemy.get() == nullptr); });
    const std::string name = Leader_Name();
    engine::TextLabel* label = Name_Label.get();
    if (label != nullptr && !name.empty()) {
        label->text = name;
    }
}

std::string Crowd_Size_Checker::Leader_Name() const {
    if (Slot() == 0) {
        engine::Object* leader = world().find_with_tag("Player");
        const Player* player = leader != nullptr ? leader->get_component<Player>() : nullptr;
        return player != nullptr ? player->Name : std::string{};
    }
    engine::Object* leader = Enemy.get();
    const ::Enemy* enemy = leader != nullptr ? leader->get_component<::Enemy>() : nullptr;
    return enemy != nullptr ? enemy->Name : std::string{};
}

void Crowd_Size_Checker::late_update() {
    const int slot = Slot();
    const bool eliminated = slot != 0 && Enemy.get() == nullptr;
    if (in_Game_Data_Class != nullptr && slot >= 0 && slot < CROWD_COUNT) {
        // A leader punched down by a rival's crowd falls with its followers left, which nobody takes over:
        // the slot counts none, or the gone rival would still outrank the player at the clock.
        if (eliminated) {
            in_Game_Data_Class->Crowd_Sizes[static_cast<size_t>(slot)] = 0;
        }
        Crowd_Size = in_Game_Data_Class->Crowd_Sizes[static_cast<size_t>(slot)];
    }
    if (!eliminated) {
        if (engine::TextLabel* label = Crowd_Size_Label.get()) {
            label->text = std::to_string(Crowd_Size + 1); // the leader counts himself
        }
        return;
    }
    if (!Death_State) {
        Mark_Eliminated();
    }
}

void Crowd_Size_Checker::Mark_Eliminated() {
    Death_State = true;
    if (engine::TextLabel* label = Crowd_Size_Label.get()) {
        label->text = "X";
    }
    state::Increase(world().settings(), state::Keys::Death_State);
}
