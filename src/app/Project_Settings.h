#pragma once
// The project's own authored settings (assets/project.json).

#include "platform/core/AssetsFwd.h"

#include <string>

/// The longest run in game seconds that project.json or --seconds and --at may ask for: a day.
inline constexpr double MAX_RUN_SECONDS = 86400.0;

struct Project_Settings {
    static constexpr const char* ASSET_FILE = "project.json";

    // Every field is required of the file: none has a value of its own here.
    float fixed_step = 0.0f;     ///< game seconds per fixed step (headless, offscreen)
    float max_frame_time = 0.0f; ///< a window's measured frame time is clamped to this
    int frame_rate = 0;          ///< a window's frames a second when the display does not pace it
    double headless_seconds = 0.0;
    std::string settings_file;
    std::string log_file;
    std::string font; ///< the interface's TrueType font, inside the assets

    static Project_Settings load(const engine::AssetFields& fields);
};
