#include "Game_Session.h"

#include "Autopilot.h"
#include "Embedded_Database.h"
#include "Project_Settings.h"
#include "Round_Log.h"
#include "Round_Report.h"
#include "Screenshot_Files.h"
#include "Window_Loop.h"
#include "audio/Sound_Catalogue.h"
#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/QuitSignal.h"
#include "platform/client/AppDataFolder.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RewardedAdverts.h"
#include "platform/settings/Settings.h"
#include "rivals/Player_Names_Class.h"
#include "round/In_Game_Data_Class.h"
#include "scenes/End_Panels_Data.h"
#include "scenes/Game_Scene.h"
#include "scenes/Menu_Records.h"
#include "scenes/Round_Records.h"
#include "scenes/Splash_Scene.h"
#include "scenes/Online_Data.h"
#include "scenes/Round_Interface_Data.h"
#include "scenes/Scene_Data.h"
#include "scenes/Scenes.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

// The embedded tournament store's file in the data folder (the name the local server's script used).
constexpr const char* EMBEDDED_DATABASE_FILE = "database.sqlite";
// The data folder's folder for what the game makes once and keeps (the sound bank, the arena's navmesh).
constexpr const char* CACHE_FOLDER = "cache";

// Every authored record is read at launch, so a bad file stops the game before anything runs.
void load_authored_data(engine::World& world) {
    engine::Assets& assets = world.assets();
    Read_Round_Records(assets);
    const Online_Data& online = assets.record<Online_Data>();
    engine::OnlineServices& services = world.system<engine::OnlineServices>();
    services.advert_unit_id = online.advert_unit_id;
    services.advert_test_devices = online.advert_test_devices;
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    audio.load_sound_bank(assets);
    Sound_Catalogue::Authored(assets, audio);
    Prepare_Menu_Records(world); // after the sound bank: it applies the stored volume
}

// Longest game time an autopilot session may take per round asked for, tutorial and end screen included.
constexpr double AUTOPLAY_SECONDS_PER_ROUND = 300.0;

// Watches the rounds after every frame: prints each finished round's line (with --report json) and
// says when the rounds asked for are done (only the autopilot finishes them on its own).
struct Round_Watch {
    const Launch_Options& options;
    Round_Log log;

    uint64_t last_round_left_from = 0; ///< the scene load of the last round asked for, once it has finished

    bool after_frame(engine::World& world) {
        if (log.watch(world)) {
            for (const std::string& line : log.take_lines()) {
                if (options.report == "json") {
                    std::cout << line << "\n" << std::flush;
                }
            }
            if (options.autoplay && log.rounds_finished() >= options.rounds) {
                last_round_left_from = log.last_finished_scene();
            }
        }
        // The last round is over once its end screen has been left, as a player leaves it: back to the menu.
        return last_round_left_from != 0 && world.scene_loads() != last_round_left_from;
    }
};

// Steps the world at the fixed step until SECONDS of game time have passed, the rounds asked for are
// done or a quit is asked for.
uint64_t run_headless(engine::World& world, double seconds, Autopilot* autopilot, Round_Watch& rounds) {
    const auto frames = static_cast<uint64_t>(seconds / world.time().fixed_step + 0.5);
    uint64_t stepped = 0;
    while (stepped < frames && engine::quit_signal_received() == 0) {
        if (autopilot != nullptr) {
            autopilot->feed(world);
        }
        world.step_fixed();
        ++stepped;
        if (rounds.after_frame(world)) {
            break;
        }
    }
    return stepped;
}

// How long a run may play: as asked, else as many rounds as the autopilot was asked for, else the
// project's headless length.
double session_seconds(const Launch_Options& options, const Project_Settings& project) {
    if (options.seconds) {
        return *options.seconds;
    }
    return options.autoplay ? AUTOPLAY_SECONDS_PER_ROUND * options.rounds : project.headless_seconds;
}

// The window loop logs a screenshot it could not write and goes on: the exit code learns of it here.
bool screenshots_written(const Launch_Options& options, const std::vector<Screenshot_File_State>& before,
                         double game_time) {
    bool written = true;
    for (size_t i = 0; i < options.screenshots.size(); ++i) {
        const Screenshot_Request& shot = options.screenshots[i];
        if (shot.at_seconds > game_time + 1e-9) {
            std::cerr << "kalabalik: the screenshot " << shot.file.string() << " at " << shot.at_seconds
                      << " s was not taken: the run stopped at " << game_time << " s\n";
            written = false;
        } else if (!Screenshot_File_Written(shot.file, before[i])) {
            std::cerr << "kalabalik: the screenshot " << shot.file.string() << " could not be written\n";
            written = false;
        }
    }
    return written;
}

// The run's last commit is done: false, with one line on standard error, when the store still holds
// changes its file does not (the report shows values the next launch will not see).
bool progress_stored(const engine::Settings& settings, const std::filesystem::path& file) {
    const size_t unsaved = settings.unsaved_changes();
    if (unsaved == 0) {
        return true;
    }
    std::cerr << "kalabalik: " << unsaved << (unsaved == 1 ? " stored change" : " stored changes")
              << " could not be written to " << file.string() << " (" << settings.write_problem()
              << "): this run's progress is not saved\n";
    return false;
}

// Prints the round's report; false (with one line on standard error) when standard output refuses it.
bool print_report(const Launch_Options& options, engine::World& world, const Run_Summary& run) {
    const bool windowed = !options.headless;
    if (options.report == "json") {
        std::cout << Round_Report_Json(world, run) << "\n";
    } else if (!windowed || options.offscreen) {
        std::cout << Round_Report_Text(world, run, options.headless ? "headless" : "offscreen") << "\n";
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "kalabalik: cannot write the report to standard output: " << std::strerror(errno) << "\n";
        return false;
    }
    return true;
}

} // namespace

int run_game_session(const Launch_Options& options) {
    const std::filesystem::path data_folder = engine::app_data_folder(options.data_dir);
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
    const engine::QuitSignalCatcher quit_signals;
    // Before the world, so it outlives the world's database client.
    std::optional<Embedded_Database> embedded_database;
    if (options.db_url.empty()) {
        embedded_database.emplace(data_folder / EMBEDDED_DATABASE_FILE);
    }

    engine::World world({.seed = options.seed,
                         .settings = settings.get(),
                         .assets = &assets,
                         .cache_folder = data_folder / CACHE_FOLDER});
    world.time().fixed_step = project.fixed_step;
    world.time().max_delta = project.max_frame_time;
    engine::OnlineServices& services = world.system<engine::OnlineServices>();
    services.database_url = embedded_database ? embedded_database->url() : options.db_url;
    services.database_desc.auth_token = options.db_auth_token;
    services.set_analytics_file(data_folder / "analytics.jsonl");
    if (options.headless) {
        // No network to wait for: an advert loads at once, so the same seed plays the same on any machine.
        services.replace_adverts(std::make_unique<engine::DesktopAdverts>(engine::DesktopAdvertsDesc{.load_ms = 0}));
    }
    Register_Scenes(world);
    const std::string scene = options.scene.empty() ? std::string(SPLASH_SCENE_NAME) : options.scene;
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
    std::vector<Screenshot_File_State> screenshots_before;
    for (const Screenshot_Request& shot : options.screenshots) {
        screenshots_before.push_back(Screenshot_File_Now(shot.file));
    }
    std::optional<Autopilot> autopilot;
    if (options.autoplay) {
        autopilot.emplace(options.seed, Autopilot_Skill::at(options.autopilot_skill));
    }
    engine::log_info("session started in " + scene); // the scene is built, the first frame comes next
    uint64_t frames = 0;
    int stopped_by = 0;
    Round_Watch rounds{options, {}};
    rounds.log.keep_timeline(options.report_timeline);
    // A scene loaded mid-run is built from assets too: a bad one stops the run as at launch.
    try {
        if (windowed) {
            // An autopilot plays its rounds here as headless; without one an offscreen run ends after its
            // last screenshot.
            const std::optional<double> end_seconds =
                options.autoplay ? std::optional(session_seconds(options, project)) : options.seconds;
            Window_Loop_Options loop{.offscreen = options.offscreen,
                                     .screenshots = options.screenshots,
                                     .max_game_seconds = end_seconds,
                                     .fixed_step = project.fixed_step,
                                     .max_frame_time = project.max_frame_time,
                                     .frame_rate = project.frame_rate,
                                     .width = options.window_width,
                                     .height = options.window_height,
                                     .safe_area = options.safe_area,
                                     .pixels_per_inch = options.pixels_per_inch,
                                     .font = project.font};
            if (autopilot) {
                loop.before_frame = [&autopilot](engine::World& w) { autopilot->feed(w); };
            }
            loop.after_frame = [&rounds](engine::World& w) { return rounds.after_frame(w); };
            const int code = run_window_loop(world, loop);
            settings->commit();
            // A loop that reports 128 + N was stopped by signal N: it still gets its report.
            if (code > 128) {
                stopped_by = code - 128;
            } else if (code != 0) {
                return code;
            }
            frames = world.time().frame;
        } else {
            frames = run_headless(world, session_seconds(options, project), autopilot ? &*autopilot : nullptr, rounds);
            settings->commit();
        }
    } catch (const engine::AssetError& error) {
        settings->commit();
        engine::log_error(error.what());
        return 2;
    }
    if (stopped_by == 0) {
        stopped_by = engine::quit_signal_received();
    }
    const std::string interrupted_by = stopped_by != 0 ? engine::quit_signal_name(stopped_by) : "";
    const bool stored = progress_stored(*settings, data_folder / project.settings_file);
    const bool reported = print_report(options, world,
                                       {.frames = frames,
                                        .interrupted_by = interrupted_by,
                                        .round_played = rounds.log.rounds_begun() > 0,
                                        .alive = rounds.log.leader_alive(),
                                        .unsaved = !stored});
    const bool pictured = screenshots_written(options, screenshots_before, world.time().time);
    engine::log_info("session ended after " + std::to_string(frames) + " frames" +
                     (stopped_by != 0 ? ", interrupted by " + interrupted_by : ""));
    if (stopped_by != 0) {
        return 128 + stopped_by; // the shell's code for a run that a signal stopped
    }
    return reported && pictured && stored ? 0 : 1;
}
