#pragma once
// The session's account of the rounds it plays: watching the world after every frame, it notes when a
// round's end screen opens (its result, the time left, the crowds, the kills, whether the player's
// leader lived) and, when the end screen is done (its continue button shows with no claim left on offer,
// or the player leaves it, declining the claim), what the round paid
// (the coins it added to the stored "Coin", the stored coins and points after it, and the shop's wallet,
// which a doubled claim pays into alone). Each finished
// round becomes one JSON line, marked "unsaved" when the stored settings then held changes their file
// did not. Asked to, it also keeps the crowds' sizes at every whole second of the round's clock, from
// the release to the end screen, as the line's "crowd_sizes_over_time".

#include "platform/core/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Object;
class World;
} // namespace engine

class Round_Log {
  public:
    /// Call after every frame; true when a round finished in it (its line is then in `take_lines`).
    bool watch(engine::World& world);
    /// Whether the lines carry "crowd_sizes_over_time" (off unless asked: the default line stays as it is).
    void keep_timeline(bool keep) { m_keep_timeline = keep; }
    /// The lines of the rounds finished since the last call, oldest first.
    std::vector<std::string> take_lines();
    [[nodiscard]] int rounds_finished() const { return m_rounds_finished; }
    /// How many rounds began (their scene loaded), finished or not.
    [[nodiscard]] int rounds_begun() const { return m_rounds_begun; }
    /// The scene load of the last finished round (0 before any): the round is left once another has loaded.
    [[nodiscard]] uint64_t last_finished_scene() const { return m_last_finished_scene; }
    /// Whether the current round's leader lives (between rounds: the last round's); none before any round.
    [[nodiscard]] std::optional<bool> leader_alive() const;

  private:
    struct Open_Round {
        uint64_t scene_load = 0; ///< the world's scene load that built the round
        int coin_before = 0;
        int character = -1; ///< the index of the character that led the round
        engine::Ref<engine::Object> leader;
        bool ended = false;    ///< its end screen has opened
        bool finished = false; ///< its end screen is done and its line written
        std::string result;
        double time_left = 0.0;
        std::vector<int> crowd_sizes;
        int kills = 0;
        bool alive = false;
        std::vector<std::vector<int>> timeline; ///< the sizes at each whole second of the clock, from 0
    };

    void begin(engine::World& world);
    void note_end(engine::World& world);
    void sample_timeline(engine::World& world);
    void finish(engine::World& world);

    uint64_t m_scene_loads = 0;
    uint64_t m_last_finished_scene = 0;
    std::optional<Open_Round> m_round;
    int m_rounds_finished = 0;
    int m_rounds_begun = 0;
    std::optional<bool> m_last_alive;
    std::vector<std::string> m_lines;
    bool m_keep_timeline = false;
};
