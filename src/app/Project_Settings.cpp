#include "app/Project_Settings.h"

#include "platform/core/Assets.h"

Project_Settings Project_Settings::load(const engine::AssetFields& fields) {
    Project_Settings settings;
    // A step below a millisecond turns a second of game time into thousands of frames.
    settings.fixed_step = fields.number("fixed_step", {0.001, 0.25});
    settings.max_frame_time = fields.number("max_frame_time", {0.001, 1.0});
    settings.frame_rate = fields.integer("frame_rate", {1, 1000});
    settings.headless_seconds = fields.number("headless_seconds", {0.0, MAX_RUN_SECONDS});
    // Both are made in the data folder: a folder in the name, or a name too long to make, would not be.
    settings.settings_file = fields.file_name("settings_file");
    settings.log_file = fields.file_name("log_file");
    settings.font = fields.asset_path("font");
    return settings;
}
