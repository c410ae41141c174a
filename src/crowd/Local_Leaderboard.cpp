#include "crowd/Local_Leaderboard.h"

#include "crowd/Crowd_Size_Checker.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "round/In_Game_Data_Class.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <cstdint>

namespace {

// A row that is gone or has no checker counts as 0, so it sinks towards the bottom.
int size_of(const engine::Ref<engine::Object>& row) {
    const engine::Object* object = row.get();
    const Crowd_Size_Checker* checker = object != nullptr ? object->get_component<Crowd_Size_Checker>() : nullptr;
    return checker != nullptr ? checker->Crowd_Size : 0;
}

// At equal size a rival ranks above the player (a tie is not a lead), and rivals keep their authored order:
// every pair of rows has one fixed order, so a tie neither flips between checks nor decides by chance.
size_t tie_rank(const engine::Ref<engine::Object>& row) {
    const engine::Object* object = row.get();
    if (object == nullptr) {
        return SIZE_MAX;
    }
    const size_t slot = object->sibling_index();
    return slot == 0 ? static_cast<size_t>(CROWD_COUNT) : slot;
}

// A rival held back until the countdown releases it has no crowd yet, so its row reads 0.
bool held_back(const engine::Ref<engine::Object>& row) {
    const engine::Object* object = row.get();
    const Crowd_Size_Checker* checker = object != nullptr ? object->get_component<Crowd_Size_Checker>() : nullptr;
    const engine::Object* leader = checker != nullptr ? checker->Enemy.get() : nullptr;
    return leader != nullptr && !leader->active_in_hierarchy();
}

} // namespace

bool Local_Leaderboard::Ranks_Above(const engine::Ref<engine::Object>& a, const engine::Ref<engine::Object>& b) {
    const int size_a = size_of(a);
    const int size_b = size_of(b);
    if (size_a != size_b) {
        return size_a > size_b;
    }
    return tie_rank(a) < tie_rank(b);
}

void Local_Leaderboard::awake() {
    state::Delete(world().settings(), state::Keys::Win_State);
    Players_Points.clear();
    for (const engine::Ref<engine::Object>& row : Players) {
        engine::Object* object = row.get();
        if (object == nullptr) {
            // The placeholder keeps later places at the same index as their rows.
            Players_Points.push_back({});
            continue;
        }
        if (auto* rect = object->get_component<engine::RectTransform>()) {
            (void)rect->screen_rect(); // lays the rows out, so their places are the authored ones
        }
        // In the board's space: the canvas rescales with the window, which would strand world places.
        Players_Points.push_back(object->local_position());
    }
    start_routine_named("DoCheck");
}

engine::Routine Local_Leaderboard::DoCheck() {
    co_await engine::wait_seconds(2.0);
    Check();
    start_routine_named("DoCheck");
}

void Local_Leaderboard::Check() {
    std::sort(Players.begin(), Players.end(), Ranks_Above);
    engine::Tweens& tweens = world().system<engine::Tweens>();
    for (size_t i = 0; i < Players.size() && i < Players_Points.size(); ++i) {
        if (Players[i].get() != nullptr) {
            tweens.move(Players[i], Players_Points[i], 1.0f, {.local = true});
        }
    }
    // Before the rivals are released the player, who starts with followers, would lead a round not yet
    // begun: no outcome is recorded until every rival still standing is in the round.
    if (in_Game_Data_Class == nullptr || Players.empty() || std::any_of(Players.begin(), Players.end(), held_back)) {
        return;
    }
    const engine::Object* leader = Players.front().get();
    in_Game_Data_Class->Game_State = leader != nullptr && leader->name == "Player_1" ? "Complete" : "Fail";
}
