// A writer killed at a random moment loses no committed frame and leaves a sound file.
#include "SettingsTestFolder.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/settings/Settings.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::Settings;
using settings_test::RawDatabase;
using settings_test::TestFolder;

constexpr int TRIALS = 6;
constexpr int32_t MAX_FRAMES = 2'000'000;

// The child: every frame writes the frame number under three keys of different types, plus a key
// that changes each frame, commits, then reports the frame. It never returns.
[[noreturn]] void write_frames_forever(const std::filesystem::path& file, int report_pipe) {
    const auto settings = Settings::open(file);
    for (int32_t frame = 1; frame < MAX_FRAMES; ++frame) {
        settings->set_int("Frame", frame);
        settings->set_float("Frame_Float", static_cast<float>(frame));
        settings->set_string("Frame_Text", "kare " + std::to_string(frame));
        settings->set_int("Key_" + std::to_string(frame % 50), frame);
        if (frame % 7 == 0) {
            settings->delete_key("Key_" + std::to_string((frame + 25) % 50));
        }
        if (!settings->commit()) {
            ::_exit(3);
        }
        if (::write(report_pipe, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) {
            ::_exit(4);
        }
    }
    ::_exit(5);
}

// Reads reports until FRAMES have arrived (or the pipe ends); returns the last frame seen.
int32_t read_reports(int report_pipe, int32_t frames) {
    int32_t last = 0;
    int32_t frame = 0;
    while ((frames < 0 || last < frames) && ::read(report_pipe, &frame, sizeof frame) == sizeof frame) {
        last = frame;
    }
    return last;
}

TEST(SettingsKilledWriter, LosesNoCommittedFrameAndLeavesASoundFile) {
    engine::Random random(20240611);
    for (int trial = 0; trial < TRIALS; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TestFolder folder;
        const std::filesystem::path file = folder / "settings.db";
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            write_frames_forever(file, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);
        const int32_t wait_frames = random.range_inclusive(1, 300);
        int32_t reported = read_reports(pipe_ends[0], wait_frames);
        ASSERT_EQ(reported, wait_frames) << "the writer stopped early";
        // Land somewhere inside a frame, not just at its start.
        ::usleep(static_cast<useconds_t>(random.range(0, 3000)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        reported = std::max(reported, read_reports(pipe_ends[0], -1));
        ::close(pipe_ends[0]);

        {
            RawDatabase raw(file);
            EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
        }
        engine::LogCapture capture;
        const auto settings = Settings::open(file);
        EXPECT_EQ(capture.count(engine::LogLevel::WARNING), 0);
        const int32_t frame = settings->get_int("Frame");
        EXPECT_GE(frame, reported);
        EXPECT_LE(frame, reported + 1) << "at most the frame in flight can be ahead of the reports";
        // One transaction per frame: every key shows the same frame.
        EXPECT_EQ(settings->get_float("Frame_Float"), static_cast<float>(frame));
        EXPECT_EQ(settings->get_string("Frame_Text"), "kare " + std::to_string(frame));
        EXPECT_EQ(settings->get_int("Key_" + std::to_string(frame % 50)), frame);
    }
}

} // namespace
