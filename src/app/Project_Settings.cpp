#include "Project_Settings.h"

#include "platform/core/Assets.h"

#include <algorithm>
#include <filesystem>

Project_Settings Project_Settings::load(const engine::AssetFields& fields) {
    Project_Settings settings;
    // A step below a millisecond turns a second of game time into thousands of frames.
    settings.fixed_step = fields.number("fixed_step", {0.001, 0.25});
    settings.max_frame_time = fields.number("max_frame_time", {0.001, 1.0});
    settings.frame_rate = fields.integer("frame_rate", {1, 1000});
    settings.headless_seconds = fields.number("headless_seconds", {0.0, MAX_RUN_SECONDS});
    settings.settings_file = fields.text("settings_file");
    settings.log_file = fields.text("log_file");
    settings.font = fields.text("font");
    if (settings.settings_file.empty() || settings.settings_file.find('/') != std::string::npos) {
        fields.fail("settings_file", "must be a plain file name");
    }
    if (settings.log_file.empty() || settings.log_file.find('/') != std::string::npos) {
        fields.fail("log_file", "must be a plain file name");
    }
    // Asset names are relative to the assets, as they will be inside a phone's packaged archive.
    const std::filesystem::path font(settings.font);
    if (settings.font.empty() || font.is_absolute() || std::find(font.begin(), font.end(), "..") != font.end()) {
        fields.fail("font", "must be a file inside the assets folder");
    }
    return settings;
}
