#include "Game_Session.h"

#include "Autopilot.h"
#include "Project_Settings.h"
#include "Round_Report.h"
#include "Window_Loop.h"
#include "audio/Sound_Catalogue.h"
#include "menus/Shop_System_Class.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/settings/Settings.h"
#include "rivals/Player_Names_Class.h"
#include "round/In_Game_Data_Class.h"
#include "scenes/Game_Scene.h"
#include "scenes/Scene_Data.h"
#include "scenes/Scenes.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace {

std::atomic<bool> quit_requested{false};

void request_quit(int) { quit_requested = true; }

// Every authored record is read at launch, so a bad file stops the game before anything runs.
void load_authored_data(engine::World& world) {
    engine::Assets& assets = world.assets();
    assets.record<engine::AnimationLibrary>();
    assets.record<Shop_System_Class>();
    assets.record<In_Game_Data_Class>();
    assets.record<Player_Names_Class>();
    assets.record<Game_Scene_Data>();
    assets.record<Character_Looks>();
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    audio.load_sound_bank(assets);
    (void)Sound_Catalogue::load(assets.file(Sound_Catalogue::ASSET_FILE), audio);
}

// Steps the world at the fixed step until SECONDS of game time have passed or a quit is asked for.
uint64_t run_headless(engine::World& world, double seconds, Autopilot* autopilot) {
    const auto frames = static_cast<uint64_t>(seconds / world.time().fixed_step + 0.5);
    uint64_t stepped = 0;
    while (stepped < frames && !quit_requested) {
        if (autopilot != nullptr) {
            autopilot->feed(world);
        }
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
    Register_Scenes(world);
    const std::string scene = options.scene.empty() ? std::string(GAME_SCENE_NAME) : options.scene;
    if (!world.has_scene(scene)) {
        std::cerr << "kalabalik: no scene named '" << scene << "'\n";
        return 2;
    }
    const bool windowed = !options.headless;
    if (windowed && !options.offscreen) {
        world.system<engine::AudioSystem>().open_device(); // pictures offscreen need no sound
    }
    try {
        load_authored_data(world);
        world.load_scene_now(scene);
    } catch (const engine::AssetError& error) {
        engine::log_error(error.what());
        return 2;
    }
    std::optional<Autopilot> autopilot;
    if (options.autoplay) {
        autopilot.emplace(options.seed);
    }
    uint64_t frames = 0;
    if (windowed) {
        Window_Loop_Options loop{.offscreen = options.offscreen,
                                 .screenshots = options.screenshots,
                                 .max_game_seconds = options.seconds,
                                 .fixed_step = project.fixed_step,
                                 .max_frame_time = project.max_frame_time,
                                 .frame_rate = project.frame_rate};
        if (autopilot) {
            loop.before_frame = [&autopilot](engine::World& w) { autopilot->feed(w); };
        }
        const int code = run_window_loop(world, loop);
        settings->commit();
        if (code != 0) {
            return code;
        }
        frames = world.time().frame;
    } else {
        const double seconds = options.seconds.value_or(project.headless_seconds);
        frames = run_headless(world, seconds, autopilot ? &*autopilot : nullptr);
        settings->commit();
    }
    if (options.report == "json") {
        std::cout << Round_Report_Json(world, frames) << "\n";
    } else if (!windowed || options.offscreen) {
        std::cout << Round_Report_Text(world, frames, options.headless ? "headless" : "offscreen") << "\n";
    }
    engine::log_info("session ended after " + std::to_string(frames) + " frames");
    return 0;
}
