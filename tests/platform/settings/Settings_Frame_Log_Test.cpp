// The frame log that keeps the frames a commit handed to the store's worker: what it keeps reads back
// whole and in order, a record cut short or damaged ends the reading there, and an open writes what a
// killed process left in it into the store.
#include "Settings_Folder.h"
#include "platform/base/StdCompat.h" // std::bit_cast
#include "platform/settings/Settings.h"
#include "platform/settings/internal/SettingsFrameLog.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

namespace {

using engine::Settings;
using engine::SettingsFrameLog;
using engine::SettingValue;
using settings_test::TestFolder;

using Changes = SettingsFrameLog::Changes;

// Every kind of change, with the values most easily mangled on the way.
const std::vector<Changes> FRAMES = {
    {{"Coin", SettingValue(int32_t{42})}, {"Lowest", SettingValue(std::numeric_limits<int32_t>::min())}},
    {{"Volume", SettingValue(-0.0f)}, {"Tiny", SettingValue(std::numeric_limits<float>::denorm_min())}},
    {{"Name", SettingValue(std::string("Kalabalık \0 sonu", 18))}, {"Empty", SettingValue(std::string())}},
    {{"Coin", std::nullopt}},
    {},
};

void append_all(const std::filesystem::path& file, const std::vector<Changes>& frames, uint64_t first_sequence) {
    SettingsFrameLog log(file, false);
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(log.append(frames[i], first_sequence + i));
    }
}

// Floats by their bits, so that -0.0 and 0.0 differ.
bool same_changes(const Changes& first, const Changes& second) {
    if (first.size() != second.size()) {
        return false;
    }
    for (size_t i = 0; i < first.size(); ++i) {
        const auto& [first_key, first_value] = first[i];
        const auto& [second_key, second_value] = second[i];
        if (first_key != second_key || first_value.has_value() != second_value.has_value()) {
            return false;
        }
        if (first_value &&
            (first_value->index() != second_value->index() ||
             (std::holds_alternative<float>(*first_value) ? std::bit_cast<uint32_t>(std::get<float>(*first_value)) !=
                                                                std::bit_cast<uint32_t>(std::get<float>(*second_value))
                                                          : *first_value != *second_value))) {
            return false;
        }
    }
    return true;
}

TEST(SettingsFrameLog, ReadsBackEveryRecordWholeAndInOrder) {
    TestFolder folder;
    const std::filesystem::path file = folder / "settings.db-frames";
    append_all(file, FRAMES, 7);
    const std::vector<SettingsFrameLog::Record> records = SettingsFrameLog::read(file);
    ASSERT_EQ(records.size(), FRAMES.size());
    for (size_t i = 0; i < FRAMES.size(); ++i) {
        EXPECT_EQ(records[i].sequence, 7 + i) << "record " << i;
        EXPECT_TRUE(same_changes(records[i].changes, FRAMES[i])) << "record " << i;
    }
}

TEST(SettingsFrameLog, AMaimedRecordEndsTheReadingThere) {
    TestFolder folder;
    const std::filesystem::path file = folder / "settings.db-frames";
    append_all(folder / "two", {FRAMES[0], FRAMES[1]}, 1);
    const size_t two_records = settings_test::read_bytes(folder / "two").size();
    append_all(file, {FRAMES[0], FRAMES[1], FRAMES[2]}, 1);
    const std::string whole = settings_test::read_bytes(file);
    struct Case {
        const char* what;
        std::string bytes;
        size_t records_left;
    };
    std::string flipped_in_second = whole;
    flipped_in_second[two_records - 3] = static_cast<char>(flipped_in_second[two_records - 3] ^ 0x10);
    std::string bad_magic_in_third = whole;
    bad_magic_in_third[two_records] = 'X';
    const std::vector<Case> cases = {
        {"cut inside the third record's header", whole.substr(0, two_records + 6), 2},
        {"cut one byte before the end", whole.substr(0, whole.size() - 1), 2},
        {"a byte of the second record's payload changed", flipped_in_second, 1},
        {"the third record's magic overwritten", bad_magic_in_third, 2},
        {"nothing whole at all", whole.substr(0, 10), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings_test::write_bytes(file, c.bytes);
        EXPECT_EQ(SettingsFrameLog::read(file).size(), c.records_left);
    }
}

TEST(SettingsFrameLog, OpenWritesWhatAKilledProcessLeftInEitherFileInTheirOrder) {
    TestFolder folder;
    const std::filesystem::path database = folder / "settings.db";
    {
        const auto settings = Settings::open(database);
        settings->set_int("Coin", 1);
        settings->set_string("Name", "eski");
        settings->set_int("Level", 3);
        ASSERT_TRUE(settings->commit());
    }
    // As a killed game leaves them: the worker had begun emptying the first file, so the newest frames
    // are in the second; the numbers, not the files, give the order.
    {
        SettingsFrameLog first(SettingsFrameLog::beside(database, 0), false);
        ASSERT_TRUE(first.append({{"Coin", SettingValue(int32_t{5})}}, 10));
        ASSERT_TRUE(first.append({{"Coin", SettingValue(int32_t{7})}, {"Level", std::nullopt}}, 12));
        SettingsFrameLog second(SettingsFrameLog::beside(database, 1), false);
        ASSERT_TRUE(
            second.append({{"Coin", SettingValue(int32_t{6})}, {"Name", SettingValue(std::string("yeni"))}}, 11));
        ASSERT_TRUE(second.append({{"Speed", SettingValue(1.5f)}}, 13));
    }
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        const auto settings = Settings::open(database);
        EXPECT_EQ(settings->get_int("Coin"), 7);
        EXPECT_EQ(settings->get_string("Name"), "yeni");
        EXPECT_FALSE(settings->has_key("Level"));
        EXPECT_EQ(settings->get_float("Speed"), 1.5f);
        // Written into the file at once: nothing is left to write, and no frame log to replay again.
        EXPECT_FALSE(settings->has_pending_changes());
        EXPECT_FALSE(std::filesystem::exists(SettingsFrameLog::beside(database, 0)));
        EXPECT_FALSE(std::filesystem::exists(SettingsFrameLog::beside(database, 1)));
    }
    settings_test::RawDatabase raw(database);
    EXPECT_EQ(raw.text("SELECT value FROM settings WHERE key = 'Coin'"), "7");
}

} // namespace
