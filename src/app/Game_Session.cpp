#include "app/Game_Session.h"

#ifndef __EMSCRIPTEN__
#include "app/Embedded_Database.h"
#endif
#include "app/Project_Settings.h"
#include "app/Round_Log.h"
#include "app/Round_Report.h"
#include "app/Screenshot_Files.h"
#include "app/Window_Loop.h"
#include "audio/Sound_Catalogue.h"
#include "autopilot/Autopilot.h"
#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/QuitSignal.h"
#include "platform/client/AppDataFolder.h"
#include "platform/client/Client.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RewardedAdverts.h"
#include "platform/settings/Settings.h"
#include "rivals/Player_Names_Class.h"
#include "round/In_Game_Data_Class.h"
#include "scenes/Scenes.h"
#include "scenes/end/End_Panels_Data.h"
#include "scenes/menu/Menu_Records.h"
#include "scenes/round/Game_Scene.h"
#include "scenes/round/Round_Interface_Data.h"
#include "scenes/round/Round_Records.h"
#include "scenes/shared/Online_Data.h"
#include "scenes/shared/Scene_Data.h"
#include "scenes/splash/Splash_Scene.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

#ifndef __EMSCRIPTEN__
// The embedded tournament store's file in the data folder (the name the local server's script used).
constexpr const char* EMBEDDED_DATABASE_FILE = "database.sqlite";
#endif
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
    // Spread: the first frame comes before the bank is made (no sound can play before a gesture in a page).
    audio.load_sound_bank(assets, engine::BankSynthesis::SPREAD);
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
    for (size_t i = 0; i < options.window.screenshots.size(); ++i) {
        const Screenshot_Request& shot = options.window.screenshots[i];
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
    } else if (!windowed || options.window.offscreen) {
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

// Everything a run holds between its frames, in the order it is made (and the reverse it goes in).
struct Game_Session::State {
    Launch_Options options;
    std::filesystem::path data_folder;
    std::unique_ptr<engine::Assets> assets;
    Project_Settings project;
    std::unique_ptr<engine::Settings> settings;
    std::unique_ptr<engine::QuitSignalCatcher> quit_signals;
#ifndef __EMSCRIPTEN__
    // Before the world, so it outlives the world's database client.
    std::unique_ptr<Embedded_Database> embedded_database;
#endif
    std::unique_ptr<engine::World> world;
    std::vector<Screenshot_File_State> screenshots_before;
    std::optional<Autopilot> autopilot;
    Round_Watch rounds{options, {}};
    std::unique_ptr<Window_Loop> window;
    bool window_open = false;
    bool started = false; ///< past its first frame's preparation: a bad asset from here on commits first
    std::function<void(int)> ended;

    /// Runs PHASE, which returns an exit code; the one place a bad asset met anywhere in the run is caught:
    /// the window closed, what the run stored committed once it has started, the error logged, exit code 2.
    template <typename Phase> int guarded(Phase phase);
    /// Everything up to the first frame, phase by phase; 0, or the exit code that ends the run before it starts.
    int prepare();
    void read_project();
    void open_world();
    void connect_services();
    [[nodiscard]] std::string first_scene() const;
    int load_first_scene();
    void watch_the_run();
    [[nodiscard]] Window_Loop_Options window_options();
    int play_headless();
    /// 0 once the window is open, or the exit code of a window that could not open.
    int open_window();
    /// One window frame; false once the run is over (ENDED has been called then).
    bool window_frame();
    /// The window run's end: the exit code.
    int close_window();
    /// The run's end after FRAMES frames, LOOP_CODE from the window loop (0 headless): the exit code.
    int finish(uint64_t frames, int loop_code);
    void end(int exit_code);
};

template <typename Phase> int Game_Session::State::guarded(Phase phase) {
    try {
        return phase();
    } catch (const engine::AssetError& error) {
        if (window_open) {
            window->close();
            window_open = false;
        }
        if (started) {
            settings->commit();
        }
        engine::log_error(error.what());
        return 2;
    }
}

int Game_Session::State::prepare() {
    read_project();
    open_world();
    connect_services();
    if (const int failed = load_first_scene(); failed != 0) {
        return failed;
    }
    watch_the_run();
    engine::log_info("session started in " + first_scene()); // the scene is built, the first frame comes next
    return 0;
}

// The project's own settings name the log and the store, so they come first.
void Game_Session::State::read_project() {
    data_folder = engine::app_data_folder(options.data_dir);
    assets = std::make_unique<engine::Assets>(options.asset_dir);
    project = assets->record<Project_Settings>();
    engine::log_to_file(data_folder / project.log_file);
    settings = engine::Settings::open(data_folder / project.settings_file);
    quit_signals = std::make_unique<engine::QuitSignalCatcher>();
}

void Game_Session::State::open_world() {
    world = std::make_unique<engine::World>(engine::WorldDesc{.seed = options.seed,
                                                              .settings = settings.get(),
                                                              .assets = assets.get(),
                                                              .cache_folder = data_folder / CACHE_FOLDER});
    world->time().fixed_step = project.fixed_step;
    world->time().max_delta = project.max_frame_time;
}

void Game_Session::State::connect_services() {
    engine::OnlineServices& services = world->system<engine::OnlineServices>();
    services.database_url = options.db_url;
#ifndef __EMSCRIPTEN__
    // Without --db-url the desktop serves its own store; a page cannot listen on a port, so it reaches only
    // a server its query string names (README, "In a browser").
    if (options.db_url.empty()) {
        embedded_database = std::make_unique<Embedded_Database>(data_folder / EMBEDDED_DATABASE_FILE);
        services.database_url = embedded_database->url();
    }
#endif
    services.database_desc.auth_token = options.db_auth_token;
    services.set_analytics_file(data_folder / "analytics.jsonl");
    if (options.headless || options.adverts_load_at_once) {
        // No network to wait for: an advert loads at once, so the same seed plays the same on any machine.
        services.replace_adverts(std::make_unique<engine::DesktopAdverts>(engine::DesktopAdvertsDesc{.load_ms = 0}));
    }
}

std::string Game_Session::State::first_scene() const {
    return options.scene.empty() ? std::string(SPLASH_SCENE_NAME) : options.scene;
}

int Game_Session::State::load_first_scene() {
    Register_Scenes(*world);
    const std::string scene = first_scene();
    if (!world->has_scene(scene)) {
        std::cerr << "kalabalik: no scene named '" << scene << "'\n";
        return 2;
    }
    if (!options.headless && !options.window.offscreen) {
        world->system<engine::AudioSystem>().open_device(); // pictures offscreen need no sound
    }
    load_authored_data(*world);
    world->load_scene_now(scene);
    return 0;
}

void Game_Session::State::watch_the_run() {
    for (const Screenshot_Request& shot : options.window.screenshots) {
        screenshots_before.push_back(Screenshot_File_Now(shot.file));
    }
    if (options.autoplay) {
        autopilot.emplace(options.seed, Autopilot_Skill::at(options.autopilot_skill));
    }
    rounds.log.keep_timeline(options.report_timeline);
}

// An autopilot plays its rounds in a window as headless; without one an offscreen run ends after its
// last screenshot.
Window_Loop_Options Game_Session::State::window_options() {
    Window_Loop_Options loop{.window = options.window,
                             .max_game_seconds =
                                 options.autoplay ? std::optional(session_seconds(options, project)) : options.seconds,
                             .project = project};
    if (autopilot) {
        loop.before_frame = [this](engine::World& w) { autopilot->feed(w); };
    }
    loop.after_frame = [this](engine::World& w) { return rounds.after_frame(w); };
    return loop;
}

int Game_Session::State::play_headless() {
    const uint64_t frames =
        run_headless(*world, session_seconds(options, project), autopilot ? &*autopilot : nullptr, rounds);
    settings->commit();
    return finish(frames, 0);
}

int Game_Session::State::open_window() {
    window = std::make_unique<Window_Loop>(*world, window_options());
    if (const int failed = window->open(); failed != 0) { // reads the font from the assets
        settings->commit();
        return failed;
    }
    window_open = true;
    return 0;
}

bool Game_Session::State::window_frame() {
    constexpr int GOING_ON = -1; // no exit code: the loop goes on
    const int code = guarded([this] { return window->frame() ? GOING_ON : close_window(); });
    if (code == GOING_ON) {
        return true;
    }
    end(code);
    return false;
}

int Game_Session::State::close_window() {
    const int loop_code = window->close();
    window_open = false;
    settings->commit();
    world->system<engine::Client>().store_data();
    // A loop that reports 128 + N was stopped by signal N: it still gets its report.
    return loop_code != 0 && loop_code <= 128 ? loop_code : finish(world->time().frame, loop_code);
}

int Game_Session::State::finish(uint64_t frames, int loop_code) {
    int stopped_by = loop_code > 128 ? loop_code - 128 : 0;
    if (stopped_by == 0) {
        stopped_by = engine::quit_signal_received();
    }
    const std::string interrupted_by = stopped_by != 0 ? engine::quit_signal_name(stopped_by) : "";
    const bool stored = progress_stored(*settings, data_folder / project.settings_file);
    const bool reported = print_report(options, *world,
                                       {.frames = frames,
                                        .interrupted_by = interrupted_by,
                                        .round_played = rounds.log.rounds_begun() > 0,
                                        .alive = rounds.log.leader_alive(),
                                        .unsaved = !stored});
    const bool pictured = screenshots_written(options, screenshots_before, world->time().time);
    engine::log_info("session ended after " + std::to_string(frames) + " frames" +
                     (stopped_by != 0 ? ", interrupted by " + interrupted_by : ""));
    if (stopped_by != 0) {
        return 128 + stopped_by; // the shell's code for a run that a signal stopped
    }
    return reported && pictured && stored ? 0 : 1;
}

void Game_Session::State::end(int exit_code) {
    if (std::function<void(int)> done = std::move(ended)) {
        done(exit_code);
    }
}

Game_Session::Game_Session(Launch_Options options) : m_state(std::make_unique<State>()) {
    m_state->options = std::move(options);
}

Game_Session::~Game_Session() = default;

engine::World* Game_Session::world() const {
    return m_state->world.get();
}

void Game_Session::play(std::function<void(int exit_code)> ended) {
    State& state = *m_state;
    state.ended = std::move(ended);
    if (const int failed = state.guarded([&state] { return state.prepare(); }); failed != 0) {
        state.end(failed);
        return;
    }
    state.started = true;
    if (state.options.headless) {
        state.end(state.guarded([&state] { return state.play_headless(); }));
        return;
    }
    if (const int failed = state.guarded([&state] { return state.open_window(); }); failed != 0) {
        state.end(failed);
        return;
    }
    state.world->system<engine::Client>().run_frames([&state] { return state.window_frame(); });
}

int run_game_session(const Launch_Options& options) {
    Game_Session session(options);
    int exit_code = 0;
    session.play([&exit_code](int code) { exit_code = code; });
    return exit_code;
}
