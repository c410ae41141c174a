/*
 * Exercises the engine's base pieces: random numbers, flooring, the main-thread queue, the data
 * folder, the log and guarded calls. The log is state shared by the whole process, so a test that
 * opens a log file closes it again, and the rotation test also puts the stderr level back. Log
 * output is checked in two ways: by reading the file back, and through a LogCapture that counts
 * lines by item or level and text. Random tests use fixed seeds, which makes their statistical
 * bounds give the same result on every run.
 */
#include "platform/base/DataFolder.h"
#include "platform/base/Environment.h"
#include "platform/base/GuardedCall.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/base/Math.h"
#include "platform/base/Random.h"
#include "platform/base/TemporaryFolder.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(RandomSource, SameSeedSameSequenceAndRangesHoldTheirBounds) {
    engine::Random a(7);
    engine::Random b(7);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.next_u32(), b.next_u32());
    }
    // Sets collect which values turn up at all. With 20000 draws over five or six values, each one
    // is practically certain to appear, so comparing the whole set checks both ends: 105 must be
    // absent from the half-open range and present in the inclusive one.
    std::set<int> half_open;
    std::set<int> inclusive;
    bool float_low = false;
    bool float_high = false;
    for (int i = 0; i < 20000; ++i) {
        half_open.insert(a.range(100, 105));
        inclusive.insert(a.range_inclusive(100, 105));
        const float f = a.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // Each of these edge bands is 0.001 wide out of a span of 2, so a uniform source lands in
        // it about 10 times in 20000 draws. A generator that covered only part of the range would
        // leave a flag false.
        float_low |= f < -0.999f;
        float_high |= f > 0.999f;
    }
    EXPECT_EQ(half_open, (std::set<int>{100, 101, 102, 103, 104}));
    EXPECT_EQ(inclusive, (std::set<int>{100, 101, 102, 103, 104, 105}));
    EXPECT_TRUE(float_low && float_high);
    EXPECT_EQ(a.range(5, 5), 5) << "an empty range yields its low end";
}

TEST(RandomSource, PickIsUniformOverTheList) {
    engine::Random random(3);
    const std::vector<std::string> names{"Ayşe", "Mehmet", "Zeynep", "Can"};
    std::map<std::string, int> counts;
    for (int i = 0; i < 8000; ++i) {
        ++counts[random.pick(names)];
    }
    for (const auto& name : names) {
        // An even pick gives each of the four names about 2000 of the 8000 draws, with a standard
        // deviation near 39. The margin of 200 is about five of those, wide enough for chance but
        // not for a real bias.
        EXPECT_GT(counts[name], 1800);
        EXPECT_LT(counts[name], 2200);
    }
}

// Grid cells are found with floor_to_int: it must agree with std::floor over the range it takes, on
// both sides of zero, at whole numbers, just beside them, and where floats are all whole.
TEST(FloorToInt, AgreesWithFloorAcrossItsRange) {
    // Truncation and floor differ below zero: -0.5 must give -1, not 0. 8388607.5 lies just under
    // 2^23, the point from which floats have no fraction left. The largest magnitude, 1e9, still
    // fits an int32_t, so the casts of std::floor below are defined.
    const float values[] = {0.0f,         -0.0f,         0.5f,       -0.5f,       1.0f,        -1.0f,
                            0.999999f,    -0.999999f,    1.000001f,  -1.000001f,  2.5f,        -2.5f,
                            1e-30f,       -1e-30f,       8388607.5f, -8388607.5f, 8388609.0f,  -8388609.0f,
                            123456789.0f, -123456789.0f, 1.0e9f,     -1.0e9f,     3.0f * 0.1f, -3.0f * 0.1f};
    for (const float value : values) {
        EXPECT_EQ(engine::floor_to_int(value), static_cast<int32_t>(std::floor(value))) << value;
        // Steps to the neighbouring float in the direction of 2e9. From 0 that is a tiny positive
        // number whose floor is 0, while the step down further below gives a tiny negative one
        // whose floor is -1.
        EXPECT_EQ(engine::floor_to_int(std::nextafter(value, 2e9f)),
                  static_cast<int32_t>(std::floor(std::nextafter(value, 2e9f))))
            << "just above " << value;
        EXPECT_EQ(engine::floor_to_int(std::nextafter(value, -2e9f)),
                  static_cast<int32_t>(std::floor(std::nextafter(value, -2e9f))))
            << "just below " << value;
    }
}

TEST(MainThread, WorkPostedFromOtherThreadsRunsAtTheDrainInOrder) {
    engine::MainThreadQueue queue;
    std::vector<int> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop goes on changing it while the thread runs. The
        // queue and the list are captured by reference, which holds because the threads are joined
        // before either goes away.
        threads.emplace_back([&queue, &seen, t] {
            for (int i = 0; i < 100; ++i) {
                // Posting only stores the work. The push_back runs later inside drain on the
                // test's own thread, so `seen` needs no lock. The value packs thread and position:
                // thread 2's sixth item is 2005.
                queue.post([&seen, t, i] { seen.push_back(t * 1000 + i); });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // All 400 posts are done by now, so an empty list shows that none of them ran on the posting
    // thread.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(queue.drain(), 400u);
    EXPECT_EQ(seen.size(), 400u);
    // Threads may interleave in any way, so order is checked for one thread at a time: value /
    // 1000 picks out its items, which must rise. Starting from -1 lets thread 0's first value, 0,
    // pass.
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (int value : seen) {
            if (value / 1000 == t) {
                EXPECT_GT(value, last);
                last = value;
            }
        }
    }
}

TEST(DataFolderAndLog, FolderChoiceAndLogFile) {
    // The folder is chosen in order: an explicit path as given, then XDG_DATA_HOME plus the game's
    // name, then .local/share under HOME.
    EXPECT_EQ(engine::resolve_data_folder(std::filesystem::path("/tmp/x")), std::filesystem::path("/tmp/x"));
    engine::set_environment_variable("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(engine::resolve_data_folder(std::nullopt), std::filesystem::path("/tmp/xdg/kalabalik"));
    // XDG_DATA_HOME wins over HOME, so it has to be removed before the HOME case can be seen.
    engine::unset_environment_variable("XDG_DATA_HOME");
    engine::set_environment_variable("HOME", "/home/oyuncu");
    EXPECT_EQ(engine::resolve_data_folder(std::nullopt), std::filesystem::path("/home/oyuncu/.local/share/kalabalik"));

    const engine::TemporaryFolder temporary("kalabalik-log");
    const auto folder = temporary / "logs"; // not made yet: the log makes it
    ASSERT_TRUE(engine::log_to_file(folder / "kalabalik.log"));
    engine::log_warning("Yeterli miktarda paranız bulunmamaktadır!");
    engine::log_close_file();
    std::ifstream file(folder / "kalabalik.log");
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "[warning] Yeterli miktarda paranız bulunmamaktadır!");
}

TEST(LogItems, AnEngineLineCarriesItsNumberAndNameAtItsOwnLevelAndTheGameLineStaysAsWritten) {
    const engine::TemporaryFolder temporary("kalabalik-log-items");
    ASSERT_TRUE(engine::log_to_file(temporary / "kalabalik.log"));
    // The capture must exist before the lines are logged. It works alongside the file, so the same
    // three lines are checked in both places.
    engine::LogCapture capture;
    // The call names no level; it comes from the item. A full crowd is written as a warning and a
    // baked mesh as info.
    engine::log_item(engine::LogItem::NAV_CROWD_FULL, "navigation: the crowd is full (4 agents)");
    engine::log_item(engine::LogItem::NAV_MESH_BAKED, "navigation: navmesh baked, 12 polygons");
    engine::log_warning("Yeterli miktarda paranız bulunmamaktadır!");
    engine::log_close_file();
    std::ifstream file(temporary / "kalabalik.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    // The numbers are taken from the enum, so the expected lines stay right when items are added
    // or moved.
    const int full = static_cast<int>(engine::LogItem::NAV_CROWD_FULL);
    const int baked = static_cast<int>(engine::LogItem::NAV_MESH_BAKED);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "[warning] [#" + std::to_string(full) + " NAV_CROWD_FULL] navigation: the crowd is full (4 agents)",
                  "[info] [#" + std::to_string(baked) + " NAV_MESH_BAKED] navigation: navmesh baked, 12 polygons",
                  "[warning] Yeterli miktarda paranız bulunmamaktadır!",
              }));
    EXPECT_EQ(capture.count(engine::LogItem::NAV_CROWD_FULL, "4 agents"), 1);
    EXPECT_EQ(capture.count(engine::LogItem::NAV_CROWD_FULL, "5 agents"), 0);
    EXPECT_EQ(capture.count(engine::LogLevel::WARNING, "crowd is full"), 1) << "the text is kept without the tag";
    EXPECT_EQ(capture.count(engine::LogItem::NONE, "Yeterli"), 1) << "a game line is no item";
}

TEST(LogItems, EveryItemSaysWhatItMeansAndAnUnknownNumberReadsAsNoItem) {
    // Starts at 1 to leave out the item with number 0 and stops before COUNT, which marks the end
    // and is no item itself. A new item without a meaning fails here with its number.
    for (int i = 1; i < static_cast<int>(engine::LogItem::COUNT); ++i) {
        EXPECT_FALSE(engine::log_item_info(static_cast<engine::LogItem>(i)).meaning.empty()) << i;
    }
    EXPECT_EQ(engine::log_item_info(engine::LogItem::COUNT).name, "NONE");
    EXPECT_EQ(engine::log_item_info(static_cast<engine::LogItem>(60000)).name, "NONE");
}

namespace {

/// Every line of FILE (none when it is missing).
std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

/// Logs COUNT numbered lines of about a hundred bytes each, from FIRST on.
void log_numbered_lines(int first, int count) {
    for (int i = first; i < first + count; ++i) {
        engine::log_info("line " + std::to_string(i) + " " + std::string(90, '.'));
    }
}

/// The number of a line `log_numbered_lines` wrote; -1 for another line.
int number_of(const std::string& line) {
    const std::string start = "[info] line ";
    return line.rfind(start, 0) == 0 ? std::stoi(line.substr(start.size())) : -1;
}

} // namespace

// A phone keeps its data folder for years: the log is held to its limit and one old file.
TEST(DataFolderAndLog, TheLogFileIsRotatedAtItsLimitKeepingOneOldFile) {
    const engine::TemporaryFolder temporary("kalabalik-log-rotation");
    const auto log = temporary / "kalabalik.log";
    const auto old_log = temporary / "kalabalik.log.1";
    const auto limit = engine::LOG_FILE_MAX_BYTES;
    // With lines of more than 100 bytes, limit / 100 + 100 of them are sure to pass the limit, so
    // one batch forces a rotation whatever the limit is.
    const int lines_past_the_limit = int(limit / 100) + 100;
    engine::log_set_stderr_level(engine::LogLevel::WARNING); // the lines go to the file only

    // Under the limit at open: the next launch appends.
    std::ofstream(log) << "[info] last launch\n";
    ASSERT_TRUE(engine::log_to_file(log));
    engine::log_info("this launch");
    // Read while the log still has the file open, so a line has to reach the file when it is
    // logged and not just at close.
    EXPECT_EQ(lines_of(log), (std::vector<std::string>{"[info] last launch", "[info] this launch"}));
    EXPECT_FALSE(std::filesystem::exists(old_log));

    // Over the limit at open: it becomes the old file and this launch starts a new one.
    engine::log_close_file();
    // The log is closed at this point, so the test can append to the file itself. The dots alone
    // fill the limit, and with the two earlier lines the file is over it at the next open.
    std::ofstream(log, std::ios::app) << std::string(limit, '.') << "\n";
    ASSERT_TRUE(engine::log_to_file(log));
    engine::log_info("after the big one");
    EXPECT_EQ(lines_of(log), std::vector<std::string>{"[info] after the big one"});
    const std::string before_the_big_one = "[info] last launch\n[info] this launch\n";
    // The old file holds all that was there before: two lines of 19 bytes each, the dots and one
    // line end, so limit + 39 bytes. A file already too big is moved whole, not trimmed.
    EXPECT_EQ(std::filesystem::file_size(old_log), before_the_big_one.size() + limit + 1);

    // Writing past the limit moves the file aside and goes on in a new one, no line lost or split.
    log_numbered_lines(0, lines_past_the_limit);
    const std::vector<std::string> older = lines_of(old_log);
    const std::vector<std::string> newer = lines_of(log);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(older.front(), "[info] after the big one") << "the old file replaced the older one";
    EXPECT_LE(std::filesystem::file_size(old_log), limit);
    // One line is taken off for "after the big one", which opens the old file. The rest adds up to
    // the batch only if it caused a single rotation; a second would have thrown lines away.
    EXPECT_EQ(older.size() - 1 + newer.size(), size_t(lines_past_the_limit));
    EXPECT_EQ(number_of(older[1]), 0);
    // The numbers run on across the two files, so nothing was dropped or written twice at the
    // moment of the switch.
    EXPECT_EQ(number_of(newer.front()), number_of(older.back()) + 1);
    EXPECT_EQ(number_of(newer.back()), lines_past_the_limit - 1);

    // Only one old file: another limit's worth replaces it.
    log_numbered_lines(lines_past_the_limit, lines_past_the_limit);
    engine::log_close_file();
    // The level applies to the whole process, so it is set back for the tests that follow.
    engine::log_set_stderr_level(engine::LogLevel::INFO);
    EXPECT_FALSE(std::filesystem::exists(temporary / "kalabalik.log.2"));
    EXPECT_LE(std::filesystem::file_size(old_log), limit);
    EXPECT_LE(std::filesystem::file_size(log), limit);
    EXPECT_EQ(number_of(lines_of(log).back()), 2 * lines_past_the_limit - 1);
    // `newer` was read before the second batch, when its lines were in the current file. Finding
    // its first line at the head of the old file shows that this file was moved aside with its
    // start intact.
    EXPECT_EQ(number_of(lines_of(old_log).front()), number_of(newer.front()))
        << "the file before became the old one; the one before that is gone";
}

TEST(GuardedCall, WhatAThrowerThrowsIsLoggedOnceAndGoesNoFurther) {
    struct Case {
        std::function<void()> call;
        bool succeeds;
        const char* logged; ///< nullptr: nothing logged
    };
    // One row for each way a call can end: normally, with a std::exception whose text is logged,
    // and with a thrown value that has no text to give.
    const Case cases[] = {
        {[] {}, true, nullptr},
        {[] { throw std::runtime_error("boom"); }, false, "the probe threw: boom"},
        {[] { throw 7; }, false, "the probe threw an unknown exception"},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so the counts below do not include an earlier row's line.
        engine::LogCapture log;
        int described = 0;
        bool result = false;
        // The description is passed as a function, not as text, and the counter inside it shows
        // whether it was asked for. `result` begins as false, so the row that succeeds must really
        // get true back.
        EXPECT_NO_THROW(result = engine::call_guarded(c.call, [&] {
                            ++described;
                            return "the probe";
                        }));
        EXPECT_EQ(result, c.succeeds);
        // The description is built only for a call that threw.
        EXPECT_EQ(described, c.succeeds ? 0 : 1);
        // First counts the errors of any text, so an extra line would be noticed; the check below
        // then looks for the wording.
        EXPECT_EQ(log.count(engine::LogLevel::ERROR), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_EQ(log.count(engine::LogLevel::ERROR, c.logged), 1);
        }
    }
}
