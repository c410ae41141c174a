#include "Project_Settings.h"

Project_Settings Project_Settings::load(const engine::AssetFields& fields) {
    Project_Settings settings;
    settings.fixed_step = fields.number("fixed_step");
    if (!(settings.fixed_step > 0.0f && settings.fixed_step <= 0.25f)) {
        fields.fail("fixed_step", "must be above 0 and at most 0.25 seconds");
    }
    settings.max_frame_time = fields.number("max_frame_time");
    settings.frame_rate = fields.integer("frame_rate");
    if (settings.frame_rate < 1 || settings.frame_rate > 1000) {
        fields.fail("frame_rate", "must be from 1 to 1000 frames a second");
    }
    settings.headless_seconds = fields.number("headless_seconds");
    settings.settings_file = fields.text("settings_file");
    settings.log_file = fields.text("log_file");
    if (settings.settings_file.empty() || settings.settings_file.find('/') != std::string::npos) {
        fields.fail("settings_file", "must be a plain file name");
    }
    if (settings.log_file.empty() || settings.log_file.find('/') != std::string::npos) {
        fields.fail("log_file", "must be a plain file name");
    }
    return settings;
}
