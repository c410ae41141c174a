// The write-ahead log is copied back into the file off the main thread while the game keeps committing,
// the log then starts over instead of growing, and closing the store leaves the whole store in the file.
// (A writer killed while its log is copied: Settings_Killed_Writer_Test.)
#include "Settings_Folder.h"
#include "platform/settings/Settings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

using engine::Settings;
using settings_test::RawDatabase;
using settings_test::TestFolder;

// Big enough that a few dozen commits fill a log to the checkpoint's threshold.
constexpr int PAGE_KEYS = 8;
constexpr size_t VALUE_BYTES = 1500;
// Caps, not waits: a sound store meets each condition in a fraction of them.
constexpr int MAX_CYCLE_FRAMES = 1000;
constexpr auto MAX_WAIT = std::chrono::seconds(60);

std::string value_of(int32_t frame, int key) {
    return std::string(VALUE_BYTES, static_cast<char>('a' + (frame + key) % 26)) + std::to_string(frame);
}

// One frame that rewrites every big value and the frame number.
bool commit_frame(Settings& settings, int32_t frame) {
    for (int key = 0; key < PAGE_KEYS; ++key) {
        settings.set_string("Page_" + std::to_string(key), value_of(frame, key));
    }
    settings.set_int("Frame", frame);
    return settings.commit();
}

// The frame the database file alone holds, read without its log (immutable: no locks, no side files):
// what checkpoints copied into it. 0 when it holds none yet or is mid-copy.
int32_t frame_in_file(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    const std::string uri = "file:" + file.string() + "?immutable=1";
    int32_t frame = 0;
    if (sqlite3_open_v2(uri.c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, "SELECT value FROM settings WHERE key = 'Frame'", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            frame = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(database);
    return frame;
}

std::filesystem::path log_of(const std::filesystem::path& file) {
    std::filesystem::path log = file;
    log += "-wal";
    return log;
}

// The log header's checkpoint sequence number: SQLite counts each start-over of the log there.
uint32_t log_sequence(const std::filesystem::path& file) {
    const std::string header = settings_test::read_bytes(log_of(file)).substr(0, 16);
    if (header.size() < 16) {
        return 0;
    }
    uint32_t sequence = 0;
    for (int i = 12; i < 16; ++i) {
        sequence = (sequence << 8) | static_cast<unsigned char>(header[i]);
    }
    return sequence;
}

bool wait_until(const std::function<bool()>& condition) {
    const auto give_up = std::chrono::steady_clock::now() + MAX_WAIT;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Commits frames until the file alone holds one of them: a checkpoint ran while the game committed.
// Returns the last frame committed (0 when the cap was reached first).
int32_t commit_until_copied(Settings& settings, const std::filesystem::path& file, int32_t frame) {
    const int32_t first = frame + 1;
    for (int count = 0; count < MAX_CYCLE_FRAMES; ++count) {
        if (!commit_frame(settings, ++frame)) {
            return 0;
        }
        if (frame_in_file(file) >= first) {
            return frame;
        }
    }
    return 0;
}

class SettingsCheckpoint : public testing::Test {
  protected:
    void SetUp() override {
        if (sqlite3_threadsafe() == 0) {
            GTEST_SKIP() << "SQLite without threads (the page) checkpoints inside the commit, as it always did";
        }
    }

    TestFolder m_folder;
    std::filesystem::path m_file = m_folder / "settings.db";
};

TEST_F(SettingsCheckpoint, TheLogIsCopiedBackWhileTheGameCommitsAndThenStartsOver) {
    int32_t frame = 0;
    uintmax_t first_log_size = 0;
    {
        const auto settings = Settings::open(m_file);
        for (int cycle = 0; cycle < 3; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            const uint32_t sequence = log_sequence(m_file);
            frame = commit_until_copied(*settings, m_file, frame);
            ASSERT_GT(frame, 0) << "no checkpoint copied the log while the game committed";
            // A pause of the game: the copy catches up with the last commit, and the log starts over.
            EXPECT_TRUE(wait_until([&] { return frame_in_file(m_file) == frame; }));
            EXPECT_TRUE(wait_until([&] { return log_sequence(m_file) > sequence; }));
            // The log is written again from its start, so its file does not grow cycle after cycle.
            if (cycle == 0) {
                first_log_size = std::filesystem::file_size(log_of(m_file));
            }
            EXPECT_LE(std::filesystem::file_size(log_of(m_file)), 2 * first_log_size);
        }
        ASSERT_TRUE(commit_frame(*settings, ++frame));
    }
    const auto reopened = Settings::open(m_file);
    EXPECT_EQ(reopened->get_int("Frame"), frame);
    for (int key = 0; key < PAGE_KEYS; ++key) {
        EXPECT_EQ(reopened->get_string("Page_" + std::to_string(key)), value_of(frame, key)) << "key " << key;
    }
}

TEST_F(SettingsCheckpoint, EveryFrameCommittedWhileTheWorkerCopiesIsThereAfterReopen) {
    // Each frame leaves a key of its own, so a frame handed to the worker and never written shows as a hole.
    int32_t frame = 0;
    {
        const auto settings = Settings::open(m_file);
        const uint32_t first_sequence = log_sequence(m_file);
        for (int count = 0; count < 3 * MAX_CYCLE_FRAMES && log_sequence(m_file) < first_sequence + 3; ++count) {
            settings->set_int("Frame_" + std::to_string(frame + 1), frame + 1);
            ASSERT_TRUE(commit_frame(*settings, ++frame));
        }
        ASSERT_GE(log_sequence(m_file), first_sequence + 3) << "the log did not start over three times";
    }
    const auto reopened = Settings::open(m_file);
    EXPECT_EQ(reopened->get_int("Frame"), frame);
    int holes = 0;
    for (int32_t each = 1; each <= frame; ++each) {
        holes += reopened->get_int("Frame_" + std::to_string(each), -1) == each ? 0 : 1;
    }
    EXPECT_EQ(holes, 0) << "of " << frame << " frames";
    for (int key = 0; key < PAGE_KEYS; ++key) {
        EXPECT_EQ(reopened->get_string("Page_" + std::to_string(key)), value_of(frame, key)) << "key " << key;
    }
}

TEST_F(SettingsCheckpoint, ClosingJoinsTheWorkerAndLeavesTheWholeStoreInTheFile) {
    int32_t frame = 0;
    {
        const auto settings = Settings::open(m_file);
        frame = commit_until_copied(*settings, m_file, frame);
        ASSERT_GT(frame, 0) << "the worker never ran";
        // Frames the worker has not copied yet: only the close can put them into the file.
        for (int more = 0; more < 5; ++more) {
            ASSERT_TRUE(commit_frame(*settings, ++frame));
        }
    }
    // With the worker's connection still open, the store's would not be the last one, and the log would stay.
    EXPECT_FALSE(std::filesystem::exists(log_of(m_file)));
    EXPECT_EQ(frame_in_file(m_file), frame);
    RawDatabase raw(m_file);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
}

} // namespace
