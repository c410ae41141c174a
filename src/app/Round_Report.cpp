/*
 * Turns the world's state and the caller's run summary into a single line, as JSON or as prose.
 * Both forms read the same round record, stored kill count and leader state, so they agree when
 * given the same world and summary. The leader state is an optional whose empty value means that
 * no round was played: it becomes null in the JSON and replaces the crowd figures in the text.
 */
#include "app/Round_Report.h"

#include "crowd/Player.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "round/In_Game_Data_Class.h"
#include "state/Stored_Keys.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// The player's leader is removed when it dies; one whose removal is pending has died this frame.
bool Player_Alive(engine::World& world) {
    const Player* player = world.find_component<Player>();
    return player != nullptr && !player->object().removal_pending();
}

// None when no round was played.
std::optional<bool> Leader_Alive(engine::World& world, const Run_Summary& run) {
    if (!run.round_played) {
        return std::nullopt;
    }
    // What the session saw wins over the scene: with run.alive false the answer is false even if a
    // Player still stands there. The scene is asked in either case, since value_or takes an
    // evaluated argument.
    return run.alive.value_or(Player_Alive(world));
}

int Kills(engine::World& world) {
    return state::Get(world.settings(), state::Keys::Kill_Point);
}

} // namespace

std::string Round_Report_Json(engine::World& world, const Run_Summary& run) {
    const In_Game_Data_Class& round = world.assets().record<In_Game_Data_Class>();
    const std::optional<bool> alive = Leader_Alive(world, run);
    // A plain nlohmann::json object sorts its keys, so the printed line starts with "alive", not
    // with "scene".
    nlohmann::json report = {
        {"scene", world.scene_name()},
        {"frames", run.frames},
        {"seconds", world.time().time},
        {"crowd_sizes", round.Crowd_Sizes},
        {"game_state", round.Game_State},
        {"kills", Kills(world)},
        {"alive", alive ? nlohmann::json(*alive) : nlohmann::json(nullptr)},
    };
    // A negative time means there is no first frame to report, so the key is left out; 41.6 is
    // written as 42.
    if (world.first_frame_ms() >= 0.0) {
        report["first_frame_ms"] = std::lround(world.first_frame_ms());
    }
    if (!run.interrupted_by.empty()) {
        report["interrupted"] = run.interrupted_by;
    }
    if (run.unsaved) {
        report["unsaved"] = true;
    }
    return report.dump();
}

std::string Round_Report_Text(engine::World& world, const Run_Summary& run, std::string_view how) {
    const In_Game_Data_Class& round = world.assets().record<In_Game_Data_Class>();
    const std::optional<bool> alive = Leader_Alive(world, run);
    std::ostringstream text;
    text << "kalabalik: played " << world.scene_name() << " " << how << " for " << run.frames << " frames ("
         << world.time().time << " s); ";
    if (alive) {
        text << "crowd sizes: you " << round.Crowd_Sizes[0] << ", rivals " << round.Crowd_Sizes[1] << " "
             << round.Crowd_Sizes[2] << " " << round.Crowd_Sizes[3] << " " << round.Crowd_Sizes[4]
             << "; rivals eliminated " << Kills(world) << ", your leader " << (*alive ? "alive" : "eliminated");
    } else {
        text << "no round played";
    }
    if (!run.interrupted_by.empty()) {
        text << "; interrupted by " << run.interrupted_by << " before the end";
    }
    if (run.unsaved) {
        text << " (progress NOT saved)";
    }
    return text.str();
}
