// kalabalik: the game, its headless runner and the stored-settings tool.

#include "Game_Session.h"
#include "Launch_Options.h"
#include "Prefs_Command.h"
#include "platform/base/DataFolder.h"

#include <CLI/CLI.hpp>

#include <iostream>

#ifndef KALABALIK_ASSET_DIR
#define KALABALIK_ASSET_DIR "assets"
#endif

namespace {

// --screenshot FILE --at SECONDS may repeat: pair them in order.
bool pair_screenshots(Launch_Options& options, const std::vector<std::string>& files, const std::vector<double>& at) {
    if (files.size() != at.size()) {
        std::cerr << "kalabalik: every --screenshot FILE needs its --at SECONDS\n";
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        options.screenshots.push_back({files[i], at[i]});
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kalabalık: a 3D crowd game"};
    app.fallthrough();
    Launch_Options options;
    options.asset_dir = KALABALIK_ASSET_DIR;
    std::string data_dir;
    std::string asset_dir;
    double seconds = 0.0;
    std::vector<std::string> screenshot_files;
    std::vector<double> screenshot_times;

    app.add_flag("--headless", options.headless, "No window: fixed step, as fast as possible");
    app.add_flag("--offscreen", options.offscreen, "Draw without a display (with --screenshot)");
    app.add_flag("--autoplay", options.autoplay, "The autopilot plays menus and rounds");
    app.add_option("--rounds", options.rounds, "Rounds for the autopilot to play")->check(CLI::PositiveNumber);
    app.add_option("--seed", options.seed, "Seed of the random source");
    app.add_option("--seconds", seconds, "Game seconds to run headless")->check(CLI::NonNegativeNumber);
    app.add_option("--scene", options.scene, "Scene to start in");
    app.add_option("--data-dir", data_dir, "Folder of stored settings, logs and analytics");
    app.add_option("--asset-dir", asset_dir, "Folder of the authored assets");
    app.add_option("--report", options.report, "Report format for finished rounds")->check(CLI::IsMember({"json"}));
    app.add_option("--screenshot", screenshot_files, "PNG file to write (pairs with --at)");
    app.add_option("--at", screenshot_times, "Game time of the screenshot in seconds");

    std::vector<std::string> prefs_arguments;
    CLI::App* prefs = app.add_subcommand("prefs", "Read and write the stored settings: list|get|set|delete|reset");
    prefs->allow_extras();
    prefs->fallthrough(false);
    prefs->prefix_command();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    if (!data_dir.empty()) {
        options.data_dir = data_dir;
    }
    if (!asset_dir.empty()) {
        options.asset_dir = asset_dir;
    }
    if (app.count("--seconds") > 0) {
        options.seconds = seconds;
    }
    if (*prefs) {
        return run_prefs_command(prefs->remaining(), options.asset_dir, engine::resolve_data_folder(options.data_dir),
                                 std::cout, std::cerr);
    }
    if (!pair_screenshots(options, screenshot_files, screenshot_times)) {
        return 2;
    }
    return run_game_session(options);
}
