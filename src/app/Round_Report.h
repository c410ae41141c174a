#pragma once
// What a run prints about the round it played.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

/// What the session knows of its run beyond the world.
struct Run_Summary {
    uint64_t frames = 0;
    std::string interrupted_by; ///< the signal that stopped the run (e.g. "SIGINT"); empty when it ran to its end
    bool round_played = true;   ///< false: the run stayed in the menus, so there is no leader to report
    std::optional<bool>
        alive; ///< what the session saw of the player's leader (an end screen hides it); none: the scene tells
    bool unsaved = false; ///< stored changes of the run could not be written by its end
};

/// One JSON line: the scene, frames, game seconds, the crowd-size table ("crowd_sizes", five slots), the
/// round state, the rivals the player eliminated ("kills", the stored kill count) and whether the player's
/// leader lives ("alive"; null when no round was played), the milliseconds from the program's start to the
/// end of its first frame ("first_frame_ms", once there was one);
/// a run stopped by a signal also has "interrupted" with the signal's name, and one whose stored progress
/// could not be written "unsaved": true.
std::string Round_Report_Json(engine::World& world, const Run_Summary& run);
/// The same for a person; HOW says what ran ("headless", "offscreen", "in a window").
std::string Round_Report_Text(engine::World& world, const Run_Summary& run, std::string_view how);
