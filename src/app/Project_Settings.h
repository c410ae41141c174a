#pragma once
// The project's own authored settings (assets/project.json).

#include "platform/core/AssetsFwd.h"

#include <string>

/// The longest run in game seconds that project.json or --seconds and --at may ask for: a day.
inline constexpr double MAX_RUN_SECONDS = 86400.0;

struct Project_Settings {
    static constexpr const char* ASSET_FILE = "project.json";

    float fixed_step = 1.0f / 60.0f;
    float max_frame_time = 0.1f;
    int frame_rate = 60; ///< a window's frames a second when the display does not pace it
    double headless_seconds = 3.0;
    std::string settings_file = "settings.db";
    std::string log_file = "kalabalik.log";
    std::string font = "fonts/DejaVuSans-Bold.ttf"; ///< the interface's TrueType font, inside the assets

    static Project_Settings load(const engine::AssetFields& fields);
};
