#pragma once
// One run of the game: the data folder, the log file, the stored settings, the data assets and the world,
// then the frame loop until the requested time has passed or the player quits.
//
// The frames come from the client's platform: a desktop loops inside `Game_Session::play`, a browser
// calls each frame from its animation callback after `play` has returned. So the run's state lives in a
// Game_Session that must outlive its last frame, and the exit code reaches the caller through ENDED,
// called once: before `play` returns on the desktop (and for every headless run), from the last frame
// in a browser. A headless run steps the world in a loop of its own on every platform.

#include "app/Launch_Options.h"

#include <functional>
#include <memory>

namespace engine {
class World;
}

/// The exit codes of a run: 0 done, 2 a bad asset or bad usage, 1 a screenshot or the report that could
/// not be written, or stored changes that could not be written by the end of the run (one line says so,
/// the report is marked "unsaved"), 128 + N a run stopped by signal N (the stored settings committed and
/// the report marked "interrupted" first).
class Game_Session {
  public:
    explicit Game_Session(Launch_Options options);
    ~Game_Session();
    Game_Session(const Game_Session&) = delete;
    Game_Session& operator=(const Game_Session&) = delete;

    /// Runs the game as the options ask; ENDED gets the exit code once the run is over (see the header).
    /// Call once.
    void play(std::function<void(int exit_code)> ended);
    /// The run's world, for reading what it shows; null before `play` has made it.
    [[nodiscard]] engine::World* world() const;

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Runs the game as OPTIONS ask and returns the exit code (Game_Session's); the desktop's way.
int run_game_session(const Launch_Options& options);
