// A writer killed at a random moment loses no committed frame and leaves a sound file, also while a worker
// copies its log back into the file.
#include "Settings_Folder.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/settings/Settings.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using engine::ChildProcess;
using engine::Settings;
using settings_test::RawDatabase;
using settings_test::TestFolder;

constexpr int TRIALS = 6;
constexpr int32_t MAX_FRAMES = 2'000'000;

// The child: every frame writes the frame number under three keys of different types, plus a key
// that changes each frame, commits, then reports the frame. It runs until it is killed.
int write_frames_forever(const std::filesystem::path& file) {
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
            return 3;
        }
        if (!ChildProcess::write_to_parent(&frame, sizeof frame)) {
            return 4;
        }
    }
    return 5;
}

// Reads reports until FRAMES have arrived (or the pipe ends); returns the last frame seen.
int32_t read_reports(ChildProcess& writer, int32_t frames) {
    int32_t last = 0;
    int32_t frame = 0;
    while ((frames < 0 || last < frames) && writer.read_exact(&frame, sizeof frame)) {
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
        ChildProcess writer = ChildProcess::run_function([&] { return write_frames_forever(file); });
        ASSERT_TRUE(writer.started());
        const int32_t wait_frames = random.range_inclusive(1, 300);
        int32_t reported = read_reports(writer, wait_frames);
        ASSERT_EQ(reported, wait_frames) << "the writer stopped early";
        // Land somewhere inside a frame, not just at its start.
        std::this_thread::sleep_for(std::chrono::microseconds(random.range(0, 3000)));
        ASSERT_TRUE(writer.kill());
        const engine::ChildExit exit = writer.wait();
        ASSERT_TRUE(exit.killed) << "exit status " << exit.code;
        reported = std::max(reported, read_reports(writer, -1));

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

// Frames big enough that the store's worker copies the log back and starts it over all along.
constexpr int BIG_KEYS = 8;

std::string big_value(int32_t frame, int key) {
    return std::string(1500, static_cast<char>('a' + (frame + key) % 26)) + std::to_string(frame);
}

int write_big_frames_forever(const std::filesystem::path& file) {
    const auto settings = Settings::open(file);
    for (int32_t frame = 1; frame < MAX_FRAMES; ++frame) {
        for (int key = 0; key < BIG_KEYS; ++key) {
            settings->set_string("Page_" + std::to_string(key), big_value(frame, key));
        }
        settings->set_int("Frame", frame);
        if (!settings->commit()) {
            return 3;
        }
        if (!ChildProcess::write_to_parent(&frame, sizeof frame)) {
            return 4;
        }
    }
    return 5;
}

TEST(SettingsKilledWriter, LosesNoCommittedFrameWhileItsLogIsCopiedBack) {
    constexpr int BIG_TRIALS = 4;
    engine::Random random(20270102);
    for (int trial = 0; trial < BIG_TRIALS; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TestFolder folder;
        const std::filesystem::path file = folder / "settings.db";
        ChildProcess writer = ChildProcess::run_function([&] { return write_big_frames_forever(file); });
        ASSERT_TRUE(writer.started());
        // Past the log length of the first checkpoint: the worker is copying by then.
        const int32_t wait_frames = random.range_inclusive(100, 600);
        int32_t reported = read_reports(writer, wait_frames);
        ASSERT_EQ(reported, wait_frames) << "the writer stopped early";
        std::this_thread::sleep_for(std::chrono::microseconds(random.range(0, 3000)));
        ASSERT_TRUE(writer.kill());
        ASSERT_TRUE(writer.wait().killed);
        reported = std::max(reported, read_reports(writer, -1));

        {
            RawDatabase raw(file);
            EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
        }
        const auto settings = Settings::open(file);
        const int32_t frame = settings->get_int("Frame");
        EXPECT_GE(frame, reported);
        EXPECT_LE(frame, reported + 1) << "at most the frame in flight can be ahead of the reports";
        for (int key = 0; key < BIG_KEYS; ++key) {
            EXPECT_EQ(settings->get_string("Page_" + std::to_string(key)), big_value(frame, key)) << "key " << key;
        }
    }
}

} // namespace
