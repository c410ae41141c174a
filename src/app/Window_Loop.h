#pragma once
// The desktop game's frame loop with a window or offscreen, around the engine's client.
//
// `run_window_loop` opens the client (a window, or SDL's offscreen target with --offscreen), then
// steps the world once per displayed frame until the window is closed, a stopping signal arrives
// (QuitSignal.h), or the game time reaches `max_game_seconds`. A window steps by the measured frame time (clamped to
// the project's `max_frame_time`) and is paced by the client: vsync, or `frame_rate` frames a second when the
// swap does not wait. While the window is hidden or the app is in the background, the world is not stepped
// and the loop sleeps until a window event (game time stands still). Offscreen steps by `fixed_step`,
// as fast as it can, so its screenshots are the same every run, and stops after its last screenshot
// when no end time is given.
// Each screenshot is written after the first frame whose game time reaches its time; a file that
// cannot be written costs one error line and the game goes on. Returns the exit code: 0, or 2 (one
// line on standard error) when there is no display or the client cannot start (a font that is not a
// font names its file). The font is read through the world's assets: a missing one throws AssetError.
// It commits nothing: the caller commits the stored settings after it returns. Headless runs never call it.
// The frames come from the client's platform (`Client::run_frames`): a desktop loops until the loop is
// over, a browser calls each frame from its animation callback; `Window_Loop` is the loop's state between
// frames, for a caller whose frames outlive the call that starts them.

#include "app/Launch_Options.h"
#include "app/Project_Settings.h"
#include "platform/base/QuitSignal.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
class Client;
} // namespace engine

struct Window_Loop_Options {
    Window_Request window; ///< as the command line asked
    std::optional<double> max_game_seconds;
    /// Its fixed step (an offscreen frame's game seconds), the clamp on a window's measured frame time, a
    /// window's frames a second when neither vsync nor the display paces it, and the interface's font.
    Project_Settings project;
    std::string title = "Kalabalık";
    /// Called before every frame, after the window's events (the autopilot feeds its input here).
    std::function<void(engine::World&)> before_frame;
    /// Called after every frame; returning true ends the loop (the session has played what it was asked).
    std::function<bool(engine::World&)> after_frame;
};

/// The message for a run with no display and neither --offscreen nor --headless.
inline constexpr const char* NO_DISPLAY_MESSAGE =
    "kalabalik: no display found; use --offscreen (pictures without a display) or --headless (no drawing)";

/// The frame loop between its frames, as `run_window_loop` drives it: `open`, then `frame` once per displayed
/// frame while it returns true, then `close`.
class Window_Loop {
  public:
    Window_Loop(engine::World& world, Window_Loop_Options options);

    /// Opens the client; 0, or the exit code 2 (with its one line on standard error).
    int open();
    /// Plays one displayed frame; false once the loop is over (closed, signalled, time up, or done).
    bool frame();
    /// Closes the client; returns the exit code (128 + N when signal N stopped it).
    int close();

  private:
    using Clock = std::chrono::steady_clock;

    /// One step of the world, shown when SHOWN; false when the session has played what it was asked.
    bool step(bool shown);
    /// True while a database request is out (a catching-up frame ends then).
    [[nodiscard]] bool waits_on_network() const;

    engine::World& m_world;
    engine::Client& m_client;
    Window_Loop_Options m_options;
    engine::QuitSignalCatcher m_signals;
    size_t m_next_screenshot = 0;
    size_t m_screenshots_left = 0;
    Clock::time_point m_last;
    Clock::time_point m_frame_start; ///< when the last displayed frame began
};

/// Runs the windowed or offscreen game on WORLD; returns the process exit code (128 + N when signal N stopped it).
int run_window_loop(engine::World& world, const Window_Loop_Options& options);
