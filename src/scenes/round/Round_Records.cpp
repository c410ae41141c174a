/*
 * Loads and checks everything the round scene is built from, throwing before any of it is used.
 * The animations are tested first: a table names the events the round depends on, and each entry
 * is followed through the animation library from controller to state to clip. The record reads
 * that follow drop what they return, because they are made only for the loading and checking. The
 * first failure ends the whole call, so a later bad file shows up only once the earlier one is
 * mended.
 */
#include "scenes/round/Round_Records.h"

#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Assets.h"
#include "rivals/Player_Names_Class.h"
#include "round/In_Game_Data_Class.h"
#include "scenes/end/End_Panels_Data.h"
#include "scenes/round/Round_Interface_Data.h"
#include "scenes/shared/Online_Data.h"
#include "scenes/shared/Scene_Data.h"

#include <algorithm>
#include <string>

namespace {

// The round moves on animation events: the countdown's clip starts the round and the fight clip's punch
// makes a fighter hit. Without either the round would never start or its fights never end, so a controller
// that lacks them is refused with its file, not left to play a round that cannot finish.
struct Needed_Event {
    const char* controller;
    const char* state; ///< null: the layer's default state
    const char* operation;
    const char* problem;
};

constexpr Needed_Event NEEDED_EVENTS[] = {
    {"Character", "Fight", "Sparkle_It", "the fight animation needs its punch event calling Sparkle_It"},
    {"Count_Down", nullptr, "Start_State", "the countdown needs its event calling Start_State, which starts the round"},
};

// Each step needs the one before it, so the order runs controller, state, event, speed. The field
// path grows along the way, so a Fight state without its punch is reported under a path ending in
// ".layers[0].states[Fight].clip.events".
void check_needed_event(const engine::AnimationLibrary& library, const std::string& file, const Needed_Event& need) {
    const auto found = library.controllers.find(need.controller);
    if (found == library.controllers.end()) {
        throw engine::AssetError(file, "controllers",
                                 "the round needs a controller named \"" + std::string(need.controller) + "\"");
    }
    const engine::AnimatorController& controller = *found->second;
    const std::string layer_field = "controllers[" + controller.name + "].layers[0]";
    const engine::Layer& layer = controller.layers[0];
    // Count_Down names no state, so whatever its first layer starts in is checked, and that state
    // can be renamed without touching the table.
    const int state = need.state != nullptr ? controller.find_state(0, need.state) : layer.default_state;
    if (state < 0) {
        throw engine::AssetError(file, layer_field + ".states",
                                 "the round needs a \"" + std::string(need.state) + "\" state");
    }
    const engine::State& played = layer.states[static_cast<size_t>(state)];
    const std::string state_field = layer_field + ".states[" + played.name + "]";
    // Only the operation's name is compared; where in the clip the event sits is not looked at.
    const bool has_event =
        std::any_of(played.clip.events.begin(), played.clip.events.end(),
                    [&](const engine::AnimationEvent& event) { return event.operation == need.operation; });
    if (!has_event) {
        throw engine::AssetError(file, state_field + ".clip.events", need.problem);
    }
    // Tested after the event, so a state with both faults is reported for the missing event first.
    if (played.speed <= 0.0f) {
        throw engine::AssetError(file, state_field + ".speed", "must be more than 0: its event would never be reached");
    }
}

void check_round_animations(engine::Assets& assets) {
    const engine::AnimationLibrary& library = assets.record<engine::AnimationLibrary>();
    const std::string file = (assets.folder() / engine::AnimationLibrary::ASSET_FILE).string();
    for (const Needed_Event& need : NEEDED_EVENTS) {
        check_needed_event(library, file, need);
    }
}

} // namespace

void Read_Round_Records(engine::Assets& assets) {
    check_round_animations(assets);
    assets.record<Shop_System_Class>();
    assets.record<In_Game_Data_Class>();
    assets.record<Player_Names_Class>();
    assets.record<Game_Scene_Data>();
    assets.record<Character_Looks>();
    assets.record<Round_Interface_Data>();
    assets.record<End_Panels_Data>();
    assets.record<My_Scriptable_Objects_Class>();
    assets.record<Monetary_System_Class>();
    assets.record<Online_Data>();
}
