/*
 * Puts the state of a run into words, as a JSON object for programs or a sentence for people. Both
 * forms draw on the same round record, world clock and stored kill count, and both let a supplied
 * alive value override what the world shows of the leader.
 */
#include "Round_Report.h"

#include "crowd/Player.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "round/In_Game_Data_Class.h"
#include "state/Stored_Keys.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

// The player's leader is removed when it dies; one whose removal is pending has died this frame.
bool Player_Alive(engine::World& world) {
    const Player* player = world.find_component<Player>();
    return player != nullptr && !player->object().removal_pending();
}

int Kills(engine::World& world) { return state::Get(world.settings(), state::Keys::Kill_Point); }

} // namespace

std::string Round_Report_Json(engine::World& world, uint64_t frames, const std::string& interrupted_by,
                              std::optional<bool> alive) {
    const In_Game_Data_Class& round = world.assets().record<In_Game_Data_Class>();
    // This JSON type sorts its keys, so the output starts with "alive" whatever the order here.
    nlohmann::json report = {
        {"scene", world.scene_name()},
        {"frames", frames},
        {"seconds", world.time().time},
        {"crowd_sizes", round.Crowd_Sizes},
        {"game_state", round.Game_State},
        {"kills", Kills(world)},
        {"alive", alive.value_or(Player_Alive(world))},
    };
    // An uninterrupted run has no such key at all, rather than an empty one.
    if (!interrupted_by.empty()) {
        report["interrupted"] = interrupted_by;
    }
    return report.dump();
}

std::string Round_Report_Text(engine::World& world, uint64_t frames, std::string_view how,
                              const std::string& interrupted_by, std::optional<bool> alive) {
    const In_Game_Data_Class& round = world.assets().record<In_Game_Data_Class>();
    std::ostringstream text;
    // Slots 0 to 4 are read directly, so the table must hold at least five entries: slot 0 is the
    // player, the rest are rivals.
    text << "kalabalik: played " << world.scene_name() << " " << how << " for " << frames << " frames ("
         << world.time().time << " s); crowd sizes: you " << round.Crowd_Sizes[0] << ", rivals "
         << round.Crowd_Sizes[1] << " " << round.Crowd_Sizes[2] << " " << round.Crowd_Sizes[3] << " "
         << round.Crowd_Sizes[4] << "; rivals eliminated " << Kills(world) << ", your leader "
         << (alive.value_or(Player_Alive(world)) ? "alive" : "eliminated");
    if (!interrupted_by.empty()) {
        text << "; interrupted by " << interrupted_by << " before the end";
    }
    return text.str();
}
