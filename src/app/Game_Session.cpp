#include "Game_Session.h"

#include "Project_Settings.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/settings/Settings.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

std::atomic<bool> quit_requested{false};

void request_quit(int) { quit_requested = true; }

// Steps the world at the fixed step until SECONDS of game time have passed or a quit is asked for.
uint64_t run_fixed_frames(engine::World& world, double seconds) {
    const auto frames = static_cast<uint64_t>(seconds / world.time().fixed_step + 0.5);
    uint64_t stepped = 0;
    while (stepped < frames && !quit_requested) {
        world.step_fixed();
        ++stepped;
    }
    return stepped;
}

} // namespace

int run_game_session(const Launch_Options& options) {
    const std::filesystem::path data_folder = engine::resolve_data_folder(options.data_dir);
    engine::Assets assets(options.asset_dir);
    Project_Settings project;
    try {
        project = assets.record<Project_Settings>();
    } catch (const engine::AssetError& error) {
        engine::log_error(error.what());
        return 2;
    }
    engine::log_to_file(data_folder / project.log_file);
    std::unique_ptr<engine::Settings> settings = engine::Settings::open(data_folder / project.settings_file);

    std::signal(SIGINT, request_quit);
    std::signal(SIGTERM, request_quit);

    engine::World world({.seed = options.seed, .settings = settings.get(), .assets = &assets});
    world.time().fixed_step = project.fixed_step;
    world.time().max_delta = project.max_frame_time;

    if (!options.scene.empty() && !world.load_scene_now(options.scene)) {
        std::cerr << "kalabalik: no scene named '" << options.scene << "'\n";
        return 2;
    }
    if (!options.headless && !options.offscreen) {
        std::cout << "kalabalik: the window client is not built yet; running headless instead\n";
    }
    const double seconds = options.seconds.value_or(project.headless_seconds);
    const uint64_t frames = run_fixed_frames(world, seconds);
    settings->commit();
    std::cout << "kalabalik: ran the empty frame loop headless for " << frames << " frames ("
              << static_cast<double>(frames) * world.time().fixed_step
              << " s of game time); the game's scenes are not built yet\n";
    engine::log_info("session ended after " + std::to_string(frames) + " frames");
    return 0;
}
