// The real game, drawn offscreen for a whole round: its memory stays flat, and it says what ran.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

/// What a finished child process left behind.
struct Child_Run {
    int exit_code = -1;
    long peak_kilobytes = 0; ///< the child's own peak resident set
    std::string output;      ///< its standard output
};

/// Runs the game with ARGUMENTS, its standard output to a file in FOLDER; waits for it.
Child_Run Run_Game(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    std::vector<std::string> words{KALABALIK_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string output_file = (folder / "stdout.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Child_Run run;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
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

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kalabalik-offscreen-" + std::to_string(getpid()));
};

// Every frame is drawn for real; the GL must not queue frames (and their buffers) without end.
TEST_F(Offscreen_Run, AMinuteOfAutoplayStaysUnderThreeHundredMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory and quarantine make the peak meaningless";
#endif
    const Child_Run run = Run_Game({"--offscreen", "--autoplay", "--seed", "3", "--seconds", "60", "--data-dir",
                                    (folder / "data").string()},
                                   folder);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("kalabalik: played Game_Scene offscreen for 3600 frames"), std::string::npos)
        << run.output;
    EXPECT_LT(run.peak_kilobytes, 300L * 1024) << "peak resident set, kB";
}

} // namespace
