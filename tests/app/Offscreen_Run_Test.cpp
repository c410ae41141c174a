// The real game, drawn offscreen for a whole round: its memory stays flat, it plays the rounds asked
// for, and it says what ran.

#include "Test_Tree.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// What a finished child process left behind.
struct Child_Run {
    int exit_code = -1;
    long peak_kilobytes = 0; ///< the child's own peak resident set
    std::string output;      ///< its standard output
};

/// The environment for the child over ours: under the address sanitizer a small quarantine (freed memory
/// it holds back would otherwise count as the game's) and no leak report (the GL driver keeps
/// allocations until exit; the client tests suppress those, the game does not).
std::vector<std::string> Child_Environment() {
#if defined(KALABALIK_SANITIZER_TREE)
    return {"ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16:abort_on_error=1"};
#else
    return {};
#endif
}

/// Runs the game with ARGUMENTS, its standard output to a file in FOLDER; waits for it.
Child_Run Run_Game(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    const std::filesystem::path output_file = folder / "stdout.txt";
    engine::ChildProcess game = engine::ChildProcess::run_program({.program = KALABALIK_BINARY,
                                                                   .arguments = arguments,
                                                                   .output_file = output_file,
                                                                   .environment = Child_Environment()});
    Child_Run run;
    if (!game.started()) {
        return run;
    }
    const engine::ChildExit exit = game.wait();
    if (exit.exited) {
        run.exit_code = exit.code;
    }
    run.peak_kilobytes = exit.peak_kilobytes;
    std::ifstream in(output_file);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

class Offscreen_Run : public ::testing::Test {
  protected:
    /// An offscreen autoplay session of SECONDS game seconds; the short form starts in the round itself,
    /// which the whole one reaches through the splash and the menu.
    Child_Run Play_Offscreen(int seconds) {
        std::vector<std::string> arguments{"--offscreen", "--autoplay",
                                           "--seed",      "3",
                                           "--seconds",   std::to_string(seconds),
                                           "--data-dir",  (folder / "data").string()};
        if (test_tree::SHORT_FORM) {
            arguments.insert(arguments.end(), {"--scene", "Game_Scene"});
        }
        return Run_Game(arguments, folder);
    }

    const engine::TemporaryFolder temporary{"kalabalik-offscreen"};
    const std::filesystem::path folder = temporary.path();
};

// Every frame is drawn for real; the GL must not queue frames (and their buffers) without end.
TEST_F(Offscreen_Run, AMinuteOfAutoplayStaysUnderThreeHundredMegabytesAndDoesNotGrow) {
    // The sanitizer tree plays 5 s against 20: frames queued without end would still add some 300 MB.
    const int short_seconds = test_tree::full_or_short(10, 5);
    const int long_seconds = test_tree::full_or_short(60, 20);
    const Child_Run short_run = Play_Offscreen(short_seconds);
    const Child_Run run = Play_Offscreen(long_seconds);
    ASSERT_EQ(short_run.exit_code, 0) << short_run.output;
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string played =
        "kalabalik: played Game_Scene offscreen for " + std::to_string(long_seconds * 60) + " frames";
    EXPECT_NE(run.output.find(played), std::string::npos) << run.output;
    // Queued frames grew by some 20 MB a game second; a flat round differs by a few.
    EXPECT_LT(run.peak_kilobytes - short_run.peak_kilobytes, 64L * 1024)
        << "peak resident set after 10 s: " << short_run.peak_kilobytes << " kB, after 60 s: " << run.peak_kilobytes;
#if !defined(KALABALIK_SANITIZER_TREE) // its shadow memory alone is a good part of the budget
    EXPECT_LT(run.peak_kilobytes, 300L * 1024) << "peak resident set, kB";
#endif
}

// Without --seconds an autopilot plays its rounds offscreen as it does headless (it used to stop at once,
// with no screenshot left to wait for). A one-second clock keeps the round short, all else as authored.
TEST_F(Offscreen_Run, AnAutopilotWithoutSecondsPlaysItsRoundAndPrintsItsLine) {
    const std::filesystem::path assets = folder / "assets";
    std::filesystem::copy(KALABALIK_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
    nlohmann::json clock = nlohmann::json::parse(std::ifstream(assets / "round_interface.json"));
    clock["timer"]["round_seconds"] = 1.0;
    std::ofstream(assets / "round_interface.json") << clock.dump();

    const Child_Run run =
        Run_Game({"--offscreen", "--autoplay", "--rounds", "1", "--seed", "3", "--scene", "Game_Scene", "--report",
                  "json", "--asset-dir", assets.string(), "--data-dir", (folder / "data").string()},
                 folder);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::istringstream lines(run.output);
    std::vector<nlohmann::json> reports;
    for (std::string line; std::getline(lines, line);) {
        reports.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(reports.size(), 2u) << "the round's line, then the summary:\n" << run.output;
    EXPECT_EQ(reports[0]["round"], 1);
    EXPECT_EQ(reports[0]["time_left"], 0.0) << "the round played until its clock ran out";
    EXPECT_EQ(reports[1]["scene"], "Main_Menu") << "the end screen was left, as a player leaves it";
}

// The picture has the size asked for, tall or on its side, with or without a notch.
TEST_F(Offscreen_Run, WindowSizeSetsTheDrawingSize) {
    struct Case {
        const char* size;
        const char* safe_area;
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {{"300x500", "0,0,0,0", 300, 500}, {"640x360", "40,0,20,0", 640, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::filesystem::path shot = folder / "shot.png";
        const Child_Run run =
            Run_Game({"--offscreen", "--window-size", c.size, "--safe-area", c.safe_area, "--scene", "Main_Menu",
                      "--screenshot", shot.string(), "--at", "0.1", "--data-dir", (folder / "data").string()},
                     folder);
        ASSERT_EQ(run.exit_code, 0) << run.output;
        std::ifstream png(shot, std::ios::binary);
        std::vector<unsigned char> head(24);
        png.read(reinterpret_cast<char*>(head.data()), 24);
        ASSERT_TRUE(png) << "no PNG written";
        const auto big_endian = [&head](size_t at) {
            return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
        };
        EXPECT_EQ(big_endian(16), c.width);
        EXPECT_EQ(big_endian(20), c.height);
    }
}

} // namespace
