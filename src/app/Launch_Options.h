#pragma once
// What the command line asked the game to do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// The most rounds --rounds may ask the autopilot for.
inline constexpr int MAX_ROUNDS = 1000;

struct Screenshot_Request {
    std::filesystem::path file;
    double at_seconds = 0.0;
};

struct Launch_Options {
    bool headless = false;
    bool offscreen = false;
    bool autoplay = false;
    int rounds = 1;
    uint64_t seed = 1;
    std::optional<double> seconds;
    std::string scene;
    std::optional<std::filesystem::path> data_dir;
    std::string report;
    std::vector<Screenshot_Request> screenshots;
    std::filesystem::path asset_dir;
    std::string db_url; ///< the realtime database; empty: the local server's default address
};
