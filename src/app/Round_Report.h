#pragma once
// What a run prints about the round it played.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

/// One JSON line: the scene, frames, game seconds, the crowd-size table ("crowd_sizes", five slots), the
/// round state, the rivals the player eliminated ("kills", the stored kill count) and whether the player's
/// leader lives ("alive");
/// a run stopped by a signal also has "interrupted" with the signal's name (INTERRUPTED_BY, e.g. "SIGINT").
/// ALIVE, when given, is what the session saw of the player's leader (an end screen hides it).
std::string Round_Report_Json(engine::World& world, uint64_t frames, const std::string& interrupted_by = "",
                              std::optional<bool> alive = std::nullopt);
/// The same for a person; HOW says what ran ("headless", "offscreen", "in a window").
std::string Round_Report_Text(engine::World& world, uint64_t frames, std::string_view how,
                              const std::string& interrupted_by = "", std::optional<bool> alive = std::nullopt);
