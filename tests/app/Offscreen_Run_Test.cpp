// The real game, drawn offscreen for a whole round: its memory stays flat, and it says what ran.

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

/// What a finished child process left behind.
struct Child_Run {
    int exit_code = -1;
    long peak_kilobytes = 0; ///< the child's own peak resident set
    std::string output;      ///< its standard output
};

/// The environment for the child: ours, but under the address sanitizer with a small quarantine (freed
/// memory it holds back would otherwise count as the game's) and no leak report (the GL driver keeps
/// allocations until exit; the client tests suppress those, the game does not).
std::vector<std::string> Child_Environment() {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("ASAN_OPTIONS=")) {
            variables.emplace_back(*variable);
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    variables.emplace_back("ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16:abort_on_error=1");
#endif
    return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

/// Runs the game with ARGUMENTS, its standard output to a file in FOLDER; waits for it.
Child_Run Run_Game(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    std::vector<std::string> words{KALABALIK_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(words);
    std::vector<std::string> variables = Child_Environment();
    std::vector<char*> envp = Pointers(variables);
    const std::string output_file = (folder / "stdout.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Child_Run run;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    }
    run.peak_kilobytes = usage.ru_maxrss;
    std::ifstream in(output_file);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

class Offscreen_Run : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    /// An offscreen autoplay round of SECONDS game seconds.
    Child_Run Play_Offscreen(int seconds) {
        return Run_Game({"--offscreen", "--autoplay", "--seed", "3", "--seconds", std::to_string(seconds), "--data-dir",
                         (folder / "data").string()},
                        folder);
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kalabalik-offscreen-" + std::to_string(getpid()));
};

// Every frame is drawn for real; the GL must not queue frames (and their buffers) without end.
TEST_F(Offscreen_Run, AMinuteOfAutoplayStaysUnderThreeHundredMegabytesAndDoesNotGrow) {
    const Child_Run short_run = Play_Offscreen(10);
    const Child_Run run = Play_Offscreen(60);
    ASSERT_EQ(short_run.exit_code, 0) << short_run.output;
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("kalabalik: played Game_Scene offscreen for 3600 frames"), std::string::npos)
        << run.output;
    // Queued frames grew by some 20 MB a game second; a flat round differs by a few.
    EXPECT_LT(run.peak_kilobytes - short_run.peak_kilobytes, 64L * 1024)
        << "peak resident set after 10 s: " << short_run.peak_kilobytes << " kB, after 60 s: " << run.peak_kilobytes;
#if !defined(__SANITIZE_ADDRESS__) // its shadow memory alone is a good part of the budget
    EXPECT_LT(run.peak_kilobytes, 300L * 1024) << "peak resident set, kB";
#endif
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
        const Child_Run run = Run_Game({"--offscreen", "--window-size", c.size, "--safe-area", c.safe_area, "--scene",
                                        "Main_Menu", "--screenshot", shot.string(), "--at", "0.1", "--data-dir",
                                        (folder / "data").string()},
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
