// Bad launches of the real executable: asset files of the wrong kind, authored numbers out of range,
// command-line values it cannot use, failures that must not exit 0, stopped runs, and what a launch
// shows. Every case runs the game with its own copy of the assets and its own data folder, and checks
// the exit code and the one message.

#include "platform/base/ChildProcess.h"
#include "platform/base/TemporaryFolder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// How long a launch may take before it counts as hung: far past any of these runs on a loaded two-core
/// machine under the sanitizers, so only a hang reaches it (and still below the test's own guard).
constexpr double HANG_SECONDS = 600.0;

// What finish() collects from one ended game: how it ended and what its two output files hold. The
// code starts at -1, which no exit status can be, so a result that was not filled in cannot pass
// for a success.
struct Launch {
    int code = -1;
    bool exited = false; ///< it ended itself with `code`, rather than being ended by a signal
    std::string out;
    std::string err;
};

// A file that is missing or cannot be opened reads as an empty string, without an exception.
// wait_until_playing() relies on this, since it polls the log before the game has created it.
std::string read_all(const fs::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// GoogleTest builds a new fixture for each test, so a spoiled asset cannot reach another test. The
// cases looped over inside one test do share the folder, which is why those loops put each file
// back before the next case. Most tests go through run(); those that signal a running game or
// redirect its output call start() and finish() themselves.
class BadLaunch : public testing::Test {
  protected:
    void SetUp() override { fs::copy(KALABALIK_ASSET_DIR, assets(), fs::copy_options::recursive); }

    [[nodiscard]] fs::path assets() const { return m_folder / "assets"; }
    // Only a path: the fixture does not create this folder. A test that needs it before a launch
    // has to make it itself.
    [[nodiscard]] fs::path data() const { return m_folder / "data"; }

    /// Starts the game in the test's folder with its assets and data folder, output to files (standard
    /// output to the pipe when OUT_FILE is empty).
    engine::ChildProcess start(const std::vector<std::string>& arguments, const std::string& out_file = "out.txt") {
        // The fixture's two folders come first and the test's own words after them, so a test can
        // repeat --data-dir or --asset-dir with a bad value, or add a subcommand such as prefs.
        std::vector<std::string> words = {"--asset-dir", assets().string(), "--data-dir", data().string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // An empty name stays an empty path, which selects the pipe; an absolute one such as
        // /dev/full is used as it stands; anything else lands in the test's folder. Emptiness is
        // tested first because front() on an empty string is undefined.
        const fs::path out = out_file.empty() || out_file.front() == '/' ? fs::path(out_file) : m_folder / out_file;
        // In the test's folder: a relative folder name would land here, not in the build tree.
        engine::ChildProcess game = engine::ChildProcess::run_program({.program = KALABALIK_BINARY,
                                                                       .arguments = words,
                                                                       .output_file = out,
                                                                       .errors_file = m_folder / "err.txt",
                                                                       .working_folder = m_folder});
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // so cannot be used in a function that returns the process.
        EXPECT_TRUE(game.started()) << "cannot start " << KALABALIK_BINARY;
        return game;
    }

    /// The game's log file in the test's data folder.
    [[nodiscard]] fs::path log_file() const { return data() / "kalabalik.log"; }

    /// Waits until GAME has logged that its frames begin (its scene is built and the stopping signals are
    /// caught); false when it ended first. Call with no older log file left.
    bool wait_until_playing(engine::ChildProcess& game) {
        // An earlier session's line in the same file would match at once, before this game is
        // ready. That is why callers remove the log first, or run in a fixture that has not
        // launched anything yet.
        while (read_all(log_file()).find("session started in") == std::string::npos) {
            // One call does two jobs: it is the 20 ms pause between two looks at the log, and it
            // yields a value as soon as the game has ended, which stops the polling for a line
            // that will no longer come.
            if (game.wait_for(std::chrono::milliseconds(20))) {
                return false;
            }
        }
        return true;
    }

    /// Waits for GAME, killing it after SECONDS (a hang is a failure, not a stuck test run).
    Launch finish(engine::ChildProcess& game, double seconds = HANG_SECONDS) {
        Launch result;
        // Converted to whole milliseconds, so fractions of a second survive: 0.5 becomes 500 and
        // the default 600.0 becomes 600000.
        std::optional<engine::ChildExit> exit = game.wait_for(std::chrono::milliseconds(int64_t(seconds * 1000.0)));
        // After a kill the process still has to be waited for, and that wait also gives exit the
        // value that is read below. The failure is recorded without leaving the function, so the
        // caller still gets the output written up to then for its messages.
        if (!exit) {
            game.kill();
            exit = game.wait();
            ADD_FAILURE() << "the launch hung";
        }
        result.code = exit->shell_code();
        result.exited = exit->exited;
        // Reads out.txt wherever this launch's output went. After a start() with another target,
        // such as /dev/full or the pipe, the text is empty or left from an earlier launch, so
        // those tests must not judge by it.
        result.out = read_all(m_folder / "out.txt");
        result.err = read_all(m_folder / "err.txt");
        return result;
    }

    // For launches that need nothing done while they run. The arguments come after the fixture's
    // folder options, and the output goes to the files that finish() reads.
    Launch run(const std::vector<std::string>& arguments, double seconds = HANG_SECONDS) {
        engine::ChildProcess game = start(arguments);
        return finish(game, seconds);
    }

    /// Sets the value at POINTER (e.g. "/arena/block_size") in the test's copy of FILE.
    void set(const std::string& file, const std::string& pointer, const nlohmann::json& value) {
        // The reading stream is a temporary that closes at the end of this statement, before the
        // same file is opened for writing and thereby emptied.
        nlohmann::json document = nlohmann::json::parse(std::ifstream(assets() / file));
        // With a JSON pointer this operator adds a key that is not there yet, so a misspelt
        // pointer raises no error here; it shows later, when the launch does not give the expected
        // message.
        document[nlohmann::json::json_pointer(pointer)] = value;
        // The temporary stream is flushed and closed at the end of the statement, so the whole
        // document is on disk before a game starts.
        std::ofstream(assets() / file) << document.dump();
    }

    // Must stay declared before m_folder, which is initialised from it.
    const engine::TemporaryFolder m_temporary{"kalabalik-launch"};
    const fs::path m_folder = m_temporary.path();
};

// Names no scene, so the game opens the one it starts with by itself. The tests below expect
// faults in project.json, game_scene.json and the menu's palette to stop even this launch.
const std::vector<std::string> ONE_SECOND = {"--headless", "--seconds", "1"};
// Values only the round scene's build reads are refused when that scene is built.
const std::vector<std::string> ONE_ROUND_SECOND = {"--headless", "--scene", "Game_Scene", "--seconds", "1"};
// For pieces that are built with the menu, such as the name panel of online.json.
const std::vector<std::string> ONE_MENU_SECOND = {"--headless", "--scene", "Main_Menu", "--seconds", "1"};

// Opening a pipe for reading blocks until somebody writes to it, and reading /dev/zero has no end,
// so a game that tried either would hang here. The exit code 2 and the message show that the kind
// of file was looked at first.
TEST_F(BadLaunch, AnAssetThatIsNotARegularFileIsRefusedWithoutOpeningIt) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* problem;
    };
    // Each entry builds its replacement at a path that has just been cleared. The pipe helper
    // takes a path relative to the temporary folder, hence the conversion; an ASSERT failing
    // inside that lambda leaves only the lambda, and the launch still follows.
    const Case cases[] = {
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "is not a regular file"},
        {"a pipe that nobody writes",
         [this](const fs::path& file) { ASSERT_TRUE(m_temporary.make_named_pipe(file.lexically_relative(m_folder))); },
         "is not a regular file"},
        {"a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, "is not a regular file"},
        {"nothing", [](const fs::path&) {}, "cannot be opened"},
    };
    for (const Case& c : cases) {
        for (const char* name : {"project.json", "game_scene.json"}) {
            const fs::path file = assets() / name;
            // Clears the way for make, since neither a folder, a pipe nor a link can be created
            // over an existing file. For the case "nothing" this removal is the whole change.
            fs::remove(file);
            c.make(file);
            const Launch launch = run(ONE_SECOND);
            EXPECT_EQ(launch.code, 2) << c.what << " as " << name << "\n" << launch.err;
            EXPECT_NE(launch.err.find(file.string() + ": " + c.problem), std::string::npos)
                << c.what << " as " << name << ": the real path and the problem\n"
                << launch.err;
            // Copes with each kind the cases leave: a folder, a pipe, a link or nothing at all.
            // For the link it deletes the link itself and not the device. The path has to be free
            // again because copy_file refuses an existing target by default.
            fs::remove_all(file);
            fs::copy_file(fs::path(KALABALIK_ASSET_DIR) / name, file);
        }
    }
}

// Each case spoils one value, or two that share a limit, in an otherwise good copy, so the message
// can only be about that change. Many values sit just past a limit: 401 where 400 is the most,
// index 10 where 9 is the last, 256 bytes where 255 fit.
TEST_F(BadLaunch, AuthoredNumbersOutOfRangeNameTheFileAndTheField) {
    struct Case {
        const char* file;
        const char* pointer;
        nlohmann::json value;
        const char* message;                              ///< after "<file>: "
        // Left out, the pair is value-initialised and its first member is null; the loop below
        // tests for that before it sets a second field.
        std::pair<const char*, nlohmann::json> also = {}; ///< for a limit that two fields share
    };
    // Each point is a valid triple of zeros, so nothing but the number of entries, 100000 against
    // a limit of 64, can be refused.
    nlohmann::json many_points = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) {
        many_points.push_back({0.0, 0.0, 0.0});
    }
    // Messages are matched as the start of a line's text, so some stop before the limits. A bad
    // coordinate is reported by its point: /arena/building/points/2/1 comes back as points[2]. The
    // 500 in wave_seconds/0 lies within 0 to 600, so the range check lets it pass; the order rule
    // then names entry 1, which now comes before entry 0. The repeated 'a' is 1 << 20 characters
    // long, the 1048576 bytes its message counts.
    const Case cases[] = {
        {"game_scene.json", "/arena/tile_map/_tile_offset_x", 1e9,
         "field 'arena.tile_map._tile_offset_x': must be between 0.5 and 50"},
        {"game_scene.json", "/arena/tile_map/_road_offset_x", 0,
         "field 'arena.tile_map._road_offset_x': must be between"},
        {"game_scene.json",
         "/arena/tile_map/_road_offset_x_3",
         50,
         "field 'arena.tile_map': the streets may span at most 400 units across",
         {"/arena/tile_map/_map_width_4", 10}},
        {"game_scene.json", "/arena/tile_map/_map_width", 1000,
         "field 'arena.tile_map._map_width': must be between -1 and 25"},
        {"game_scene.json", "/arena/building/points/2/1", 1e9,
         "field 'arena.building.points[2]': must be between -100 and 100"},
        {"game_scene.json", "/followers/speed", 0, "field 'followers.speed': must be between 0.1 and 100"},
        {"game_scene.json", "/rivals/starts/1/0", 1e9, "field 'rivals.starts[1]': must be between -1000 and 1000"},
        {"game_scene.json", "/rivals/type_indexes/0", 10, "field 'rivals.type_indexes[0]': must be between 0 and 9"},
        {"game_scene.json", "/strays/spawn_points", many_points,
         "field 'strays.spawn_points': needs 1 to 64 entries, found 100000"},
        {"game_scene.json", "/camera/field_of_view", 180, "field 'camera.field_of_view': must be between 10 and 120"},
        // The round's scale: crowds the frame carries, and waves of strays in order.
        {"game_scene.json", "/followers/most_per_crowd", 401,
         "field 'followers.most_per_crowd': must be between 1 and 400"},
        {"game_scene.json", "/player/start_followers", -1, "field 'player.start_followers': must be between 0 and 100"},
        {"game_scene.json", "/rivals/start_followers", 1000,
         "field 'rivals.start_followers': must be between 0 and 100"},
        {"game_scene.json", "/strays/wave_seconds/1", -5, "field 'strays.wave_seconds[1]': must be between 0 and 600"},
        {"game_scene.json", "/strays/wave_seconds/0", 500,
         "field 'strays.wave_seconds[1]': waves come in order: no earlier than the one before"},
        // Sizes, scales and shares: none below zero, and none at zero where nothing would show or act.
        {"game_scene.json", "/look/countdown/size/0", -900,
         "field 'look.countdown.size[0]': must be between 1 and 4000"},
        {"game_scene.json", "/look/countdown/font_size", -220,
         "field 'look.countdown.font_size': must be between 8 and 600"},
        {"game_scene.json", "/look/rival_size_label/size", -1.3,
         "field 'look.rival_size_label.size': must be between 0.1 and 10"},
        {"game_scene.json", "/look/join_particle/size", -1.2,
         "field 'look.join_particle.size': must be between 0.05 and 20"},
        {"game_scene.json", "/fights/hit_effect/size", 0,
         "field 'fights.hit_effect.size': must be between 0.05 and 20"},
        {"game_scene.json", "/look/point_cursor/scale/1", -0.18,
         "field 'look.point_cursor.scale': must be between 0.01 and 10"},
        {"game_scene.json", "/look/join_effect/grow", -2.5,
         "field 'look.join_effect.grow': must be between 0.1 and 10"},
        {"game_scene.json", "/look/join_effect/flatness", 0,
         "field 'look.join_effect.flatness': must be between 0.01 and 10"},
        {"game_scene.json", "/look/join_effect/opacity", 2,
         "field 'look.join_effect.opacity': must be between 0 and 1"},
        {"game_scene.json", "/look/plus_10_popup/seconds", 0,
         "field 'look.plus_10_popup.seconds': must be between 0.05 and 10"},
        {"game_scene.json", "/look/sun/intensity", -1, "field 'look.sun.intensity': must be between 0 and 10"},
        {"game_scene.json", "/strays/lure_radius", 0, "field 'strays.lure_radius': must be between 0.1 and 50"},
        {"game_scene.json", "/joystick/area_height", 0, "field 'joystick.area_height': must be between 1 and 1920"},
        {"game_scene.json", "/fights/kill_label/position/1", 1e9,
         "field 'fights.kill_label.position[1]': must be between -2000 and 2000"},
        {"main_menu.json", "/sizes/title", -84, "field 'sizes.title': must be between 1 and 4000"},
        {"main_menu.json", "/sizes/rank_card_width", 0, "field 'sizes.rank_card_width': must be between 1 and 4000"},
        {"main_menu.json", "/sizes/state_button_y", -5000,
         "field 'sizes.state_button_y': must be between -4000 and 4000"},
        {"characters.json", "/scale", 1e9, "field 'scale': must be between 0.25 and 4"},
        {"characters.json", "/looks/3/proportions/leg_length", 50,
         "field 'looks[3].proportions.leg_length': must be between 0.01 and 1"},
        {"sound_catalogue.json", "/_initialPoolSize", 1000000000,
         "field '_initialPoolSize': must be between 0 and 256"},
        {"project.json", "/headless_seconds", -1, "field 'headless_seconds': must be between 0 and 86400"},
        {"project.json", "/fixed_step", 1e-9, "field 'fixed_step': must be between 0.001 and 0.25"},
        {"project.json", "/font", "../fonts/DejaVuSans-Bold.ttf",
         "field 'font': must be a file inside the assets folder"},
        {"project.json", "/font", "/usr/share/fonts/x.ttf", "field 'font': must be a file inside the assets folder"},
        // The settings and the log are files made in the data folder: a plain name each, of a length one can make.
        {"project.json", "/settings_file", std::string(1 << 20, 'a'),
         "field 'settings_file': must be a plain file name (1 to 255 bytes, no folder): it is 1048576 bytes long"},
        {"project.json", "/settings_file", "..", "field 'settings_file': must be a plain file name"},
        {"project.json", "/settings_file", ".", "field 'settings_file': must be a plain file name"},
        {"project.json", "/settings_file", "", "field 'settings_file': must be a plain file name"},
        {"project.json", "/settings_file", "../settings.db", "field 'settings_file': must be a plain file name"},
        {"project.json", "/log_file", "logs\\kalabalik.log", "field 'log_file': must be a plain file name"},
        {"project.json", "/log_file", "kalabalik\n.log", "field 'log_file': must be a plain file name"},
        {"project.json", "/log_file", std::string(256, 'l'), "field 'log_file': must be a plain file name"},
        {"project.json", "/font", "fonts/" + std::string(1 << 20, 'f') + ".ttf",
         "field 'font': must be a file inside the assets folder"},
        {"project.json", "/font", "fonts/", "field 'font': must be a file inside the assets folder"},
        {"shop.json", "/Price/3", -5, "field 'Price[3]': must be between 0 and 1000000"},
        {"shop.json", "/Unlock_Level/9", 100000, "field 'Unlock_Level[9]': must be between 0 and 100"},
        {"round_interface.json", "/timer/round_seconds", -5, "field 'timer.round_seconds': must be between 1 and 3600"},
        {"round_interface.json", "/timer/round_seconds", 0, "field 'timer.round_seconds': must be between 1 and 3600"},
        {"round_interface.json", "/popups/crowd/4/colour", "pink", "field 'popups.crowd[4].colour'"},
        {"round_interface.json", "/elements/3/children/1/label/font_size", 1e6,
         "field 'elements[3].children[1].label.font_size': must be between 8 and 600"},
        {"animation.json", "/controllers/0/layers/0/states/0/clip/length", 1e-9,
         "field 'controllers[0].layers[0].states[0].clip.length': must be between 0.01 and 600"},
    };
    for (const Case& c : cases) {
        const fs::path file = assets() / c.file;
        // Kept as text before set() rewrites the file, so that the later restore is byte for byte
        // and not a reformatted dump.
        const std::string original = read_all(file);
        set(c.file, c.pointer, c.value);
        // The second change goes into the same file, so restoring the one original undoes both.
        if (c.also.first != nullptr) {
            set(c.file, c.also.first, c.also.second);
        }
        // The same launch serves all the files: main_menu.json and shop.json are expected to be
        // refused too, although the run opens the round scene.
        const Launch launch = run(ONE_ROUND_SECOND);
        EXPECT_EQ(launch.code, 2) << c.file << c.pointer << "\n" << launch.err;
        const size_t at = launch.err.find(file.string() + ": " + c.message);
        // Cut to 2000 characters so that a game which did print a refused value of a megabyte
        // would not flood the test's output.
        EXPECT_NE(at, std::string::npos) << c.file << c.pointer << "\n" << launch.err.substr(0, 2000);
        // Measures from the match to the end of its line. With no match both terms are npos, the
        // difference is 0 and only the check above fails. With a match but no newline the
        // difference is huge, so an unfinished line fails too.
        EXPECT_LT(launch.err.find('\n', at) - at, 400u)
            << c.file << c.pointer << ": one short line, not the value it refuses";
        std::ofstream(file) << original;
    }
    // The control for the loop: with every file restored the copy plays, so the refusals above
    // came from the changed values and not from a damaged copy.
    const Launch unchanged = run(ONE_SECOND);
    EXPECT_EQ(unchanged.code, 0) << "the restored copy plays\n" << unchanged.err;
}

/// Applies CHANGE to the element named NAME anywhere in DOCUMENT's element trees.
void change_element(nlohmann::json& document, const std::string& name,
                    const std::function<void(nlohmann::json&)>& change) {
    // is_object() has to come first, because value() throws on anything that is not an object. An
    // object without a name compares as the empty string.
    if (document.is_object() && document.value("name", "") == name) {
        change(document);
        // Ends the search below this element only. The callers up the recursion go on with its
        // siblings, so another element of the same name elsewhere is changed as well.
        return;
    }
    // Objects and arrays are both walked, an object by its values; strings, numbers and the like
    // end the recursion. A name that is nowhere in the document changes nothing and reports
    // nothing.
    if (document.is_structured()) {
        for (nlohmann::json& inner : document) {
            change_element(inner, name, change);
        }
    }
}

// What the builders find missing in the menu's, the end panels' and the online pieces' files is named
// like every other asset error: by the file's real path under --asset-dir, not a name it might have.
TEST_F(BadLaunch, ElementsTheBuildersNeedAreNamedByTheRealPathOfTheirFile) {
    using Json = nlohmann::json;
    // Returns a function for the case table. It captures name and change by copy, since the
    // parameters of this lambda are gone by the time a case is run.
    const auto element = [](const char* name, std::function<void(Json&)> change) {
        return [name, change](Json& document) { change_element(document, name, change); };
    };
    // Two ways to spoil an element: this one leaves it findable by name but no longer a button,
    // while the next keeps it whole but makes a lookup by its name fail.
    const auto not_a_button = [](Json& e) { e.erase("button"); };
    const auto renamed = [](Json& e) { e["name"] = "Renamed"; };
    struct Case {
        const char* file;
        std::function<void(Json&)> spoil;
        // A reference is enough, as the launches are constants at namespace scope that outlive the
        // table. Each case picks a launch in which the spoiled piece is expected to be noticed.
        const std::vector<std::string>& launch;
        const char* message; ///< after "<file>: "
    };
    // A renamed element can no longer be named as the culprit, so the error points at the panel
    // that needs it: without Won_Ribbon the field is End_Screen. An element that is there but is
    // not a button can be named itself, as Continue_Button is.
    const Case cases[] = {
        {"main_menu.json", [](Json& j) { j["palette"].erase("gold"); }, ONE_SECOND,
         "field 'palette.gold': the menu needs this entry"},
        {"main_menu.json", [](Json& j) { j["carousel"]["cards"][2]["picture"] = "nobody"; }, ONE_SECOND,
         "field 'carousel.cards[2].picture': no picture 'nobody' in pictures"},
        {"end_panels.json", element("Continue_Button", not_a_button), ONE_ROUND_SECOND,
         "field 'Continue_Button': this element must be a button"},
        {"end_panels.json", element("Won_Ribbon", renamed), ONE_ROUND_SECOND,
         "field 'End_Screen': the panel needs an element named \"Won_Ribbon\""},
        {"online.json", element("Username_Confirm", not_a_button), ONE_MENU_SECOND,
         "field 'name_panel': Username_Confirm must be a button"},
        {"online.json", element("Advert_Close", renamed), ONE_ROUND_SECOND,
         "field 'Advert_Card': the panel needs an element named \"Advert_Close\""},
    };
    for (const Case& c : cases) {
        const fs::path file = assets() / c.file;
        const std::string original = read_all(file);
        Json document = Json::parse(original);
        c.spoil(document);
        std::ofstream(file) << document.dump();
        const Launch launch = run(c.launch);
        EXPECT_EQ(launch.code, 2) << c.file << ": " << c.message << "\n" << launch.err;
        EXPECT_NE(launch.err.find(file.string() + ": " + c.message), std::string::npos)
            << c.file << ": " << c.message << "\n"
            << launch.err;
        std::ofstream(file) << original;
    }
}

// The font comes from the assets like every other file: a launch that draws stops on a bad one, naming it.
TEST_F(BadLaunch, AMissingOrBrokenFontStopsADrawingLaunchNamingTheFile) {
    const fs::path font = assets() / "fonts" / "DejaVuSans-Bold.ttf";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string message;
    };
    // The second text is 23 bytes long: 6 for the opening tag, 10 for the words and 7 for the
    // closing tag. The message has to give that size, which shows that the file was read before it
    // was refused.
    const Case cases[] = {
        {"no font file", [&] { fs::remove(font); }, font.string() + ": cannot be opened"},
        {"a text file", [&] { std::ofstream(font) << "<html>not a font</html>"; },
         font.string() + ": the font's 23 bytes are not a TrueType font"},
    };
    for (const Case& c : cases) {
        c.spoil();
        // An offscreen run has no window but does draw, so it is the mode that needs the font.
        const Launch launch = run({"--offscreen", "--seconds", "0.5"});
        EXPECT_EQ(launch.code, 2) << c.what << "\n" << launch.err;
        EXPECT_NE(launch.err.find(c.message), std::string::npos) << c.what << "\n" << launch.err;
        // A headless run draws nothing, so it needs no font.
        EXPECT_EQ(run(ONE_SECOND).code, 0) << c.what;
        // The first case leaves no font behind and the second leaves the text file, so the copy
        // must be allowed to overwrite.
        fs::copy_file(fs::path(KALABALIK_ASSET_DIR) / "fonts" / "DejaVuSans-Bold.ttf", font,
                      fs::copy_options::overwrite_existing);
    }
    const Launch restored = run({"--offscreen", "--seconds", "0.5"});
    EXPECT_EQ(restored.code, 0) << "the restored font draws\n" << restored.err;
}

// The options go to the real executable after the fixture's folders, one bad launch at a time.
// Relative names such as shot.png and no-such-folder are resolved in the test's folder, which is
// the game's working folder.
TEST_F(BadLaunch, CommandLineValuesItCannotUseAreRefusedReadably) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // 18446744073709551616 is 2 to the power of 64, one more than a 64-bit unsigned seed can hold.
    // For values made of several numbers the message quotes the whole and then the bad part, as in
    // '10x960' and '10'. The screenshot at 3 in a run of 2 seconds is refused at the start and not
    // after the run.
    const Case cases[] = {
        // Each number says why it is refused (not a number, not whole, out of range) and what the option takes.
        {{"--headless", "--seconds", "nan"}, "--seconds: 'nan' is not a run time: not a finite number"},
        {{"--headless", "--seconds", "inf"}, "--seconds: 'inf' is not a run time: not a finite number"},
        {{"--headless", "--seconds", "1e300"},
         "--seconds: '1e300' is not a run time: out of range (it takes game seconds from 0 to 86400)"},
        {{"--headless", "--seconds", "-1"}, "--seconds: '-1' is not a run time: out of range"},
        {{"--headless", "--seconds", "abc"}, "--seconds: 'abc' is not a run time: not a number"},
        {{"--headless", "--seconds", "+1"}, "--seconds: '+1' is not a run time: no sign"},
        {{"--offscreen", "--screenshot", "shot.png", "--at", "nan"}, "--at: 'nan' is not a screenshot time"},
        {{"--headless", "--seed", "-1"}, "--seed: '-1' is not a seed: digits only, no sign"},
        {{"--headless", "--seed", "+5"},
         "--seed: '+5' is not a seed: digits only, no sign (it takes a whole number from 0 to 18446744073709551615)"},
        {{"--headless", "--seed", "4.5"}, "--seed: '4.5' is not a seed: not a whole number"},
        {{"--headless", "--seed", "four"}, "--seed: 'four' is not a seed: not a number"},
        {{"--headless", "--seed", "18446744073709551616"},
         "--seed: '18446744073709551616' is not a seed: out of range (it takes a whole number from 0 to "
         "18446744073709551615)"},
        {{"--headless", "--autoplay", "--rounds", "0"},
         "--rounds: '0' is not a count of rounds: out of range (it takes a whole number of rounds from 1 to 1000)"},
        {{"--headless", "--autoplay", "--rounds", "2.5"},
         "--rounds: '2.5' is not a count of rounds: not a whole number"},
        {{"--offscreen", "--density", "245.5"},
         "--density: '245.5' is not a screen density: not a whole number (it takes a whole number of pixels per inch "
         "from 50 to 1000)"},
        {{"--offscreen", "--density", "20"}, "--density: '20' is not a screen density: out of range"},
        {{"--offscreen", "--density", "dense"}, "--density: 'dense' is not a screen density: not a number"},
        {{"--headless", "--asset-dir", "--autoplay"}, "--asset-dir: needs a folder, not '--autoplay'"},
        {{"--offscreen", "--window-size", "540"}, "--window-size: '540' is not a window size: 1 number, not 2"},
        {{"--offscreen", "--window-size", "540x"}, "--window-size: '540x' is not a window size: a number is missing"},
        {{"--offscreen", "--window-size", "10x960"},
         "--window-size: '10x960' is not a window size: '10': out of range (it takes WIDTHxHEIGHT in pixels, each a "
         "whole number from 64 to 8192)"},
        {{"--offscreen", "--window-size", "540x99999"},
         "--window-size: '540x99999' is not a window size: '99999': out"},
        {{"--offscreen", "--window-size", "-540x960"},
         "--window-size: '-540x960' is not a window size: '-540': digits only, no sign"},
        {{"--offscreen", "--window-size", "540x960x2"}, "--window-size: '540x960x2' is not a window size: 3 numbers"},
        {{"--offscreen", "--window-size", "540.5x960"},
         "--window-size: '540.5x960' is not a window size: '540.5': not a whole number"},
        {{"--offscreen", "--safe-area", "0,80,0"}, "--safe-area: '0,80,0' is not a safe area: 3 numbers, not 4"},
        {{"--offscreen", "--safe-area", "0,-80,0,0"},
         "--safe-area: '0,-80,0,0' is not a safe area: '-80': digits only"},
        {{"--headless", "--screenshot", "shot.png", "--at", "1"}, "--headless draws nothing"},
        {{"--offscreen", "--seconds", "2", "--screenshot", "shot.png", "--at", "3"}, "would never be taken"},
        {{"--offscreen", "--screenshot", "no-such-folder/shot.png", "--at", "1"}, "no folder no-such-folder"},
        {{"--offscreen", "--screenshot", ".", "--at", "1"}, ". is not a regular file"},
        {{"--offscreen", "--screenshot", "/proc/shot.png", "--at", "1"}, "cannot write the screenshot /proc/shot.png"},
        // A database token is read from a file or a variable; a missing one stops the launch, naming only where.
        {{"--headless", "--db-auth-file", "no-such-token"}, "--db-auth-file: no-such-token cannot be read"},
        {{"--headless", "--db-auth-file", "."}, "--db-auth-file: . cannot be read"},
        {{"--headless", "--db-auth-env", "KALABALIK_TEST_NO_SUCH_VARIABLE"},
         "--db-auth-env: KALABALIK_TEST_NO_SUCH_VARIABLE is not set"},
        {{"--headless", "--db-auth-file", "a", "--db-auth-env", "B"}, "--db-auth-file excludes --db-auth-env"},
    };
    for (const Case& c : cases) {
        const Launch launch = run(c.arguments);
        // The case's words joined by spaces, to tell in a failure message which launch it was.
        std::string shown;
        for (const std::string& word : c.arguments) {
            shown += word + " ";
        }
        EXPECT_EQ(launch.code, 2) << shown << "\n" << launch.err;
        EXPECT_NE(launch.err.find(c.message), std::string::npos) << shown << "\n" << launch.err;
        // Bounds all of the error output, not just the matching line, so usage text or extra log
        // lines would fail here as well.
        EXPECT_LT(launch.err.size(), 400u) << shown << ": one short message\n" << launch.err;
        EXPECT_FALSE(fs::exists(m_folder / "shot.png")) << shown << ": nothing is left behind";
    }
}

// The words become --data-dir, the test's folder, --data-dir, --headless and so on. Were the
// second --headless taken as a folder name, it would appear under the working folder, which is
// where the last check looks.
TEST_F(BadLaunch, ADataDirFollowedByAnOptionCreatesNoFolder) {
    const Launch launch = run({"--data-dir", "--headless", "--seconds", "1"});
    EXPECT_EQ(launch.code, 2) << launch.err;
    EXPECT_NE(launch.err.find("--data-dir: needs a folder, not '--headless'"), std::string::npos) << launch.err;
    EXPECT_FALSE(fs::exists(m_folder / "--headless"));
}

// On Linux each write to /dev/full fails as if the disk had no room, so the game can play its
// second but cannot deliver the result. The expected code is 1, where the launches refused for bad
// input give 2.
TEST_F(BadLaunch, AReportThatCannotBeWrittenIsAFailure) {
    engine::ChildProcess game = start({"--headless", "--seconds", "1", "--report", "json"}, "/dev/full");
    const Launch launch = finish(game);
    EXPECT_EQ(launch.code, 1) << launch.err;
    EXPECT_NE(launch.err.find("cannot write the report to standard output"), std::string::npos) << launch.err;
}

TEST_F(BadLaunch, PrefsOutputThatCannotBeWrittenIsAFailure) {
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{{"get", "Coin"}, {"list"}}) {
        SCOPED_TRACE(command[0]);
        // Stores a value first, so that get and list have something to print and the failure can
        // only come from printing it.
        ASSERT_EQ(run({"prefs", "set", "Coin", "int", "100"}).code, 0);
        std::vector<std::string> arguments = {"prefs"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        engine::ChildProcess prefs = start(arguments, "/dev/full");
        const Launch launch = finish(prefs);
        EXPECT_EQ(launch.code, 1) << launch.err;
        // The message has to open the error output, so nothing else may be printed ahead of it.
        EXPECT_TRUE(launch.err.starts_with("prefs: ")) << launch.err;
    }
}

// Stands in for "a menu-only run": no round is played, so no leader can have been lost.
TEST_F(BadLaunch, AMenuOnlyRunReportsThatNoRoundWasPlayed) {
    const std::vector<std::string> menus = {"--headless", "--scene", "Main_Menu", "--seconds", "1"};
    const Launch text = run(menus);
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("no round played"), std::string::npos) << text.out;
    // The bare word covers the rivals' count as well as the leader, so neither half of a round's
    // summary may appear.
    EXPECT_EQ(text.out.find("eliminated"), std::string::npos) << text.out;

    std::vector<std::string> json_report = menus;
    json_report.insert(json_report.end(), {"--report", "json"});
    const Launch json = run(json_report);
    EXPECT_EQ(json.code, 0) << json.err;
    // at() throws when the key is missing, so the report has to hold an explicit null; indexing
    // with brackets would create a null and pass.
    EXPECT_TRUE(nlohmann::json::parse(json.out).at("alive").is_null()) << json.out;
}

// A disk that is full from launch to exit: the round's coins live in memory only. The disk is a tiny
// tmpfs over the data folder in a mount namespace of a child, which runs the game and then asks `prefs`
// what the file holds once there is room again.
TEST_F(BadLaunch, ProgressThatCouldNotBeStoredIsAFailureAndSaysSo) {
    // Returned by the child when it could not set up its disk. It differs from the codes expected
    // of the game and from the 124 for a hang, so the parent can tell a skipped test from a failed
    // one.
    constexpr int NO_TINY_DISK = 77;
    for (const char* report : {"json", "text"}) {
        SCOPED_TRACE(report);
        ASSERT_EQ(run({"prefs", "set", "Coin", "int", "100"}).code, 0);
        // A real settings file holding 100 coins, kept in memory because the tmpfs mounted later
        // hides whatever is in the folder.
        const std::string bytes = read_all(data() / "settings.db");
        fs::remove_all(data());
        // The folder must exist again, empty, since it is the mount point.
        fs::create_directories(data());
        set("round_interface.json", "/timer/round_seconds", 5); // a whole round, claim included, but short
        std::vector<std::string> round = {"--headless", "--autoplay", "--scene", "Game_Scene", "--seed", "5"};
        if (std::string(report) == "json") {
            round.insert(round.end(), {"--report", "json"});
        }
        // Runs in a child because unshare changes the calling process: the test's own view of the
        // mounts stays as it was. What the lambda returns arrives as the child's exit code.
        engine::ChildProcess sandbox = engine::ChildProcess::run_function([&] {
            // The order matters, and the first failure ends the chain. A new mount namespace comes
            // first, then every mount in it is made private so that nothing spreads back to the
            // parent's, and only then is the tmpfs mounted. Without the privilege for these calls
            // the child gives up.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", data().c_str(), "tmpfs", 0, "size=256k") != 0) {
                return NO_TINY_DISK;
            }
            // Written while there is still room, so the game opens an existing file that already
            // holds the 100 coins.
            std::ofstream(data() / "settings.db", std::ios::binary) << bytes;
            const int filler = ::open((data() / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
            const std::string block(4096, 'x');
            // 256 KiB hold at most 64 blocks of 4096 bytes, less what settings.db takes. A partly
            // written block still counts as progress, so the loop goes on until nothing more fits;
            // it also ends at once if the filler could not be opened.
            while (::write(filler, block.data(), block.size()) > 0) {
            }
            ::close(filler);
            engine::ChildProcess game = start(round);
            const std::optional<engine::ChildExit> exit = game.wait_for(std::chrono::seconds(int64_t(HANG_SECONDS)));
            // Room is made only after the game has ended, so nothing it did could use it, while
            // the prefs command below finds a disk it can work on.
            fs::remove(data() / "filler");
            fs::rename(m_folder / "err.txt", m_folder / "game-err.txt"); // the next launch's would replace it
            // Has to run inside this child, as the tmpfs exists only in its namespace. The answer
            // goes to stored.txt in the test's folder, outside the mount, where the parent can
            // read it; out.txt keeps the game's own report.
            engine::ChildProcess stored = start({"prefs", "get", "Coin"}, "stored.txt");
            stored.wait();
            // Passes the game's own code on to the parent; 124 stands for a game that had not
            // ended in time.
            return exit ? exit->shell_code() : 124;
        });
        const engine::ChildExit exit = sandbox.wait();
        if (exit.code == NO_TINY_DISK) {
            GTEST_SKIP() << "no mount namespace or tmpfs here";
        }
        const std::string out = read_all(m_folder / "out.txt");
        const std::string err = read_all(m_folder / "game-err.txt");
        EXPECT_EQ(exit.code, 1) << err;
        // The file still holds the amount from before the round, so the claim did not reach the
        // disk.
        EXPECT_EQ(read_all(m_folder / "stored.txt"), "100\n") << "the full disk kept the coins out";
        EXPECT_NE(err.find("stored change"), std::string::npos) << err;
        EXPECT_NE(err.find("could not be written to " + (data() / "settings.db").string()), std::string::npos) << err;
        EXPECT_NE(err.find("progress is not saved"), std::string::npos) << err;
        if (std::string(report) == "json") {
            // The JSON output is one document per line: first the round's, with its claimed coins,
            // then one more for the run. Both have to carry the unsaved mark.
            std::istringstream lines(out);
            std::vector<nlohmann::json> parsed;
            for (std::string line; std::getline(lines, line);) {
                parsed.push_back(nlohmann::json::parse(line));
            }
            // Fatal, because the checks below index both entries.
            ASSERT_EQ(parsed.size(), 2u) << out;
            EXPECT_GT(parsed[0].at("claimed").get<int>(), 0) << "the round paid";
            // The balance in memory includes the claim: a claim of 30 would be reported as 130
            // while the file keeps 100.
            EXPECT_EQ(parsed[0].at("coin").get<int>(), 100 + parsed[0].at("claimed").get<int>()) << "in memory";
            EXPECT_EQ(parsed[0].value("unsaved", false), true) << out;
            EXPECT_EQ(parsed[1].value("unsaved", false), true) << out;
        } else {
            EXPECT_NE(out.find("(progress NOT saved)"), std::string::npos) << out;
        }
    }
}

// Every signal a shell, a closed terminal or a finished `| head` sends ends the run as Ctrl+C does: the
// game ends itself with 128 + N after its report, marked with the signal. With standard output a closed
// pipe (SIGPIPE's usual cause) the report cannot be written, and the run still ends the same way.
TEST_F(BadLaunch, AStoppedRunIsReportedAsInterruptedWithTheSignalsExitCode) {
    struct Case {
        int signal;
        const char* name;
        const char* mode;
        bool output_closed = false; ///< standard output is a pipe whose reader has gone
    };
    // SIGPIPE is tried both ways in headless mode: sent while the output is still good, and sent
    // after the pipe's reader has gone.
    const Case cases[] = {{SIGINT, "SIGINT", "--headless"},         {SIGTERM, "SIGTERM", "--headless"},
                          {SIGHUP, "SIGHUP", "--headless"},         {SIGQUIT, "SIGQUIT", "--headless"},
                          {SIGPIPE, "SIGPIPE", "--headless"},       {SIGPIPE, "SIGPIPE", "--headless", true},
                          {SIGINT, "SIGINT", "--offscreen"},        {SIGTERM, "SIGTERM", "--offscreen"},
                          {SIGHUP, "SIGHUP", "--offscreen"},        {SIGQUIT, "SIGQUIT", "--offscreen"},
                          {SIGPIPE, "SIGPIPE", "--offscreen", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode + (c.output_closed ? " into a closed pipe" : ""));
        // wait_until_playing() would otherwise find the previous case's line. Removing a file that
        // is not there, as in the first case, is no error.
        fs::remove(log_file());
        // 86400 is the longest run the option accepts, so the game cannot finish by itself before
        // the signal arrives. An empty output name connects standard output to the pipe.
        engine::ChildProcess game =
            start({c.mode, "--autoplay", "--seconds", "86400", "--report", "json"}, c.output_closed ? "" : "out.txt");
        // A signal sent any earlier could arrive before the game catches it, and its default
        // action would then end the process without a report.
        ASSERT_TRUE(wait_until_playing(game)) << read_all(m_folder / "err.txt");
        if (c.output_closed) {
            // Dropping the reading end before the signal means that the report, written after it,
            // already meets a closed pipe.
            game.close_pipe();
        }
        game.send_signal(c.signal);
        const Launch launch = finish(game);
        // Needed beside the code, because a shell also shows 128 + N for a process that a signal
        // killed.
        EXPECT_TRUE(launch.exited) << "the game ends itself, not the signal\n" << launch.err;
        // For example 130 for SIGINT, which is 2, and 143 for SIGTERM, which is 15.
        EXPECT_EQ(launch.code, 128 + c.signal) << launch.err;
        // The log does not go through standard output, so this proof of an orderly end holds for
        // the closed pipe too.
        EXPECT_NE(read_all(log_file()).find(std::string("interrupted by ") + c.name), std::string::npos)
            << "the session ran to its end, after the settings' commit\n"
            << read_all(log_file());
        // With the pipe closed there is no report to read, and out.txt may still hold the one from
        // an earlier case.
        if (!c.output_closed) {
            // Stops with a readable failure when there is no report; parsing an empty text would
            // throw instead.
            ASSERT_NE(launch.out.find('{'), std::string::npos) << "a report\n" << launch.err;
            const nlohmann::json report = nlohmann::json::parse(launch.out);
            EXPECT_EQ(report.value("interrupted", ""), c.name);
            // Less than was asked for, so the report gives the time played up to the signal.
            EXPECT_LT(report["seconds"].get<double>(), 86400.0);
        }
    }
    const Launch finished = run({"--headless", "--seconds", "1", "--report", "json"});
    EXPECT_EQ(finished.code, 0) << finished.err;
    EXPECT_FALSE(nlohmann::json::parse(finished.out).contains("interrupted")) << "a finished run is not marked";
}

// Under nohup (or as a script's background job) a signal is ignored on purpose before the game starts: the
// game keeps it ignored, and the next one it has not been told to ignore still stops it as usual.
TEST_F(BadLaunch, ASignalIgnoredAtLaunchStaysIgnored) {
    fs::remove(log_file());
    // An ignored signal stays ignored across exec, while a caught one is reset to its default. The
    // setting belongs to the whole test process, so it is put back as soon as the game has
    // started.
    const auto previous = std::signal(SIGHUP, SIG_IGN); // inherited through the child's exec, as nohup does
    engine::ChildProcess game = start({"--headless", "--autoplay", "--seconds", "86400", "--report", "json"});
    std::signal(SIGHUP, previous);
    ASSERT_TRUE(wait_until_playing(game)) << read_all(m_folder / "err.txt");
    // Had the game caught SIGHUP after all, the report would name it and the code could be 129.
    // SIGTERM follows to end the run, and gives 128 + 15 = 143.
    game.send_signal(SIGHUP);
    game.send_signal(SIGTERM);
    const Launch launch = finish(game);
    EXPECT_EQ(launch.code, 128 + SIGTERM) << launch.err;
    ASSERT_NE(launch.out.find('{'), std::string::npos) << launch.err;
    EXPECT_EQ(nlohmann::json::parse(launch.out).value("interrupted", ""), "SIGTERM");
}

// A player's terminal shows the summary, warnings and errors; the log file keeps every line word for word,
// and --verbose puts them on the terminal too.
TEST_F(BadLaunch, TheTerminalShowsOnlyWarningsAndErrorsUnlessVerboseAndTheLogKeepsEveryLine) {
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        // Each pass starts with no log, so the lines found below were written by this launch and
        // not by the one before.
        fs::remove(log_file());
        std::vector<std::string> arguments = ONE_ROUND_SECOND;
        if (verbose) {
            arguments.push_back("--verbose");
        }
        const Launch launch = run(arguments);
        ASSERT_EQ(launch.code, 0) << launch.err;
        EXPECT_NE(launch.out.find("kalabalik: played Game_Scene headless for 60 frames"), std::string::npos)
            << launch.out;
        const std::string log = read_all(log_file());
        // The first text is only the start of its line; the second includes the newline, so
        // nothing may follow it there.
        for (const char* line : {"[info] randomval:", "[info] session ended after 60 frames\n"}) {
            EXPECT_NE(log.find(line), std::string::npos) << line << " in the log file\n" << log;
            // Compares presence with the flag, so one check serves both passes: the line must be
            // on the terminal with --verbose and must be absent without it.
            EXPECT_EQ(launch.err.find(line) != std::string::npos, verbose) << line << " on the terminal\n"
                                                                           << launch.err;
        }
        // Wider than the two lines above: a quiet run may show no info line whatever.
        EXPECT_EQ(launch.err.find("[info]") != std::string::npos, verbose) << launch.err;
    }
}

// No --seconds is given, so the launch has no planned end that would rule out a picture at 86400
// s, unlike the refused case with --seconds 2 and --at 3. The run is then stopped long before that
// moment.
TEST_F(BadLaunch, AScreenshotThatWasNeverTakenIsAFailure) {
    const fs::path shot = m_folder / "late.png";
    engine::ChildProcess game =
        start({"--offscreen", "--scene", "Game_Scene", "--screenshot", shot.string(), "--at", "86400"});
    // No log has to be removed first, as this is the only launch in a new fixture.
    ASSERT_TRUE(wait_until_playing(game)) << read_all(m_folder / "err.txt");
    game.interrupt();
    const Launch launch = finish(game);
    // Leaves the exact code open: the run was both interrupted and short of its picture, and what
    // counts is that it is no success.
    EXPECT_NE(launch.code, 0) << launch.err;
    EXPECT_NE(launch.err.find("the screenshot " + shot.string() + " at 86400 s was not taken"), std::string::npos)
        << launch.err;
    EXPECT_FALSE(fs::exists(shot));
}

// The counterpart to the refusals: the same options with a moment that is reached. No --seconds is
// given here either, so the run has to end by itself once the picture is taken, or finish()
// reports a hang.
TEST_F(BadLaunch, AnOffscreenScreenshotStillWorks) {
    const fs::path shot = m_folder / "shot.png";
    const Launch launch = run({"--offscreen", "--screenshot", shot.string(), "--at", "0.1"});
    EXPECT_EQ(launch.code, 0) << launch.err;
    // file_size throws for a missing file, so a missing picture counts as 0 bytes and fails the
    // comparison like one that is too small.
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0u, 1000u) << "a picture was written";
}

} // namespace
