#pragma once
// What the command line asked the game to do. Command_Line.cpp checks every limit stated here as it reads
// an option and stops the launch (exit 2, one line naming the option) on a value outside it; code that
// fills these by hand (tests, the page's main) must keep to them too.

#include "autopilot/Autopilot_Skill.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// The most rounds --rounds may ask the autopilot for.
inline constexpr int MAX_ROUNDS = 1000;

struct Screenshot_Request {
    std::filesystem::path file; ///< a PNG to write; its folder must exist
    double at_seconds = 0.0;    ///< game seconds into the run, 0 to MAX_RUN_SECONDS
};

/// The smallest and largest side --window-size takes, in pixels.
inline constexpr int MIN_WINDOW_SIDE = 64;
/// --density: from a desktop monitor's to beyond the densest phone's.
inline constexpr int MIN_DENSITY = 50;
inline constexpr int MAX_DENSITY = 1000;
inline constexpr int MAX_WINDOW_SIDE = 8192;

/// Pixels of the screen's edges the interface keeps clear of (a simulated notch or rounded corners).
struct Safe_Area {
    int left = 0; ///< pixels, 0 to MAX_WINDOW_SIDE (each edge)
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// What the command line asks of the window (or the offscreen target) and its frames; the window loop
/// takes it as it is.
struct Window_Request {
    bool offscreen = false;
    int width = 540;         ///< --window-size: the window, or the offscreen target, in pixels, MIN_WINDOW_SIDE
    int height = 960;        ///< to MAX_WINDOW_SIDE each
    Safe_Area safe_area;     ///< --safe-area
    int pixels_per_inch = 0; ///< --density: the screen's, for the smallest text, MIN_DENSITY to MAX_DENSITY
                             ///< (0: the display's own)
    /// Each written after the first frame whose game time reaches its time.
    std::vector<Screenshot_Request> screenshots;
    /// A page's autoplay: a window that steps by the fixed step, so a seed plays the same every time, as
    /// offscreen (which always does), ...
    bool fixed_steps = false;
    /// ... as fast as it can: a displayed frame keeps stepping, drawing nothing, until this many
    /// milliseconds (or most of the time since the last frame, when the display is slower) have gone or a
    /// database request is out, then draws and shows its last step (0: one step a frame; >= 0).
    double frame_budget_ms = 0.0;
};

struct Launch_Options {
    bool headless = false;
    bool autoplay = false;
    int rounds = 1;                ///< --rounds: whole rounds the autopilot plays, 1 to MAX_ROUNDS
    uint64_t seed = 1;             ///< --seed: any value; the same seed plays the same round
    std::optional<double> seconds; ///< --seconds: game seconds to run, 0 to MAX_RUN_SECONDS (absent: the mode's own)
    std::string scene;             ///< --scene: a registered scene's name (checked at launch); empty: the splash
    std::optional<std::filesystem::path> data_dir; ///< --data-dir: absent means the platform's data folder
    std::string report;                            ///< --report: "json" or empty (no report)
    bool report_timeline = false; ///< --report-timeline: each round's line also has the crowds' sizes each second
    double autopilot_skill = AUTOPILOT_SKILL_NORMAL; ///< --autopilot-skill: 0 weak to 1 good (Autopilot_Skill.h)
    std::filesystem::path asset_dir;
    std::string db_url;        ///< the realtime database; empty: the local server's default address
    std::string db_auth_token; ///< --db-auth-file or --db-auth-env: sent as the protocol's auth; never logged
    Window_Request window;
    /// Adverts that load at once, as headless (no network to wait for): a page's autoplay.
    bool adverts_load_at_once = false;
};
