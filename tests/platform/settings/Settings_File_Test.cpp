// The store against real SQLite files: persistence, commits, and files that cannot be used.
#include "Settings_Folder.h"
#include "platform/base/Log.h"
#include "platform/base/StdCompat.h" // std::bit_cast
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using engine::LogCapture;
using engine::LogItem;
using engine::LogLevel;
using engine::Settings;
using settings_test::RawDatabase;
using settings_test::read_bytes;
using settings_test::TestFolder;
using settings_test::write_bytes;

namespace fs = std::filesystem;

// Values that a trip through decimal text, a narrowing or a sign loss would change: -0.0f compares
// equal to 0.0f, denorm_min is the smallest step above zero, and max and lowest sit at the ends of
// the range.
constexpr float FLOATS[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            123456.789f};
// Zero, its neighbours and both ends of the 32-bit range, so a cut or sign-changed value shows up.
constexpr int32_t INTEGERS[] = {0, -1, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
// The string with an embedded nul needs its explicit length of 8, because the plain constructor
// would stop at the nul and keep 3 characters. "123" must come back as text although it looks like
// a number.
const std::string STRINGS[] = {"Çaylak Şövalye",    "İğneada ığdır ÜÖÇŞĞ",       "",
                               "tab\tand\nnewline", std::string("nul\0byte", 8), "123"};

// One store writes everything and is destroyed at the end of the inner block, so the second store
// can take its values only from the file.
TEST(SettingsFile, ValuesSurviveReopeningBitForBit) {
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    {
        const auto settings = Settings::open(file);
        for (size_t i = 0; i < std::size(FLOATS); ++i) {
            settings->set_float("float_" + std::to_string(i), FLOATS[i]);
        }
        for (size_t i = 0; i < std::size(INTEGERS); ++i) {
            settings->set_int("int_" + std::to_string(i), INTEGERS[i]);
        }
        for (size_t i = 0; i < std::size(STRINGS); ++i) {
            settings->set_string("string_" + std::to_string(i), STRINGS[i]);
        }
        // The key itself has letters outside ASCII, so keys are checked for the same round trip as
        // values.
        settings->set_int("Şeref_Puanı", 7);
        ASSERT_TRUE(settings->commit());
    }
    // The capture has to exist before the open, since a warning about the file would be logged
    // during it.
    LogCapture capture;
    const auto settings = Settings::open(file);
    EXPECT_EQ(capture.count(LogLevel::WARNING), 0);
    EXPECT_EQ(settings->file(), file);
    for (size_t i = 0; i < std::size(FLOATS); ++i) {
        const std::string key = "float_" + std::to_string(i);
        // The type is asserted first, so a key that is missing or stored under another type stops
        // the test here with its name.
        ASSERT_EQ(settings->type_of(key), engine::SettingType::FLOAT) << key;
        // Compared by bits because == would accept 0.0f where -0.0f was stored.
        EXPECT_EQ(std::bit_cast<uint32_t>(settings->get_float(key)), std::bit_cast<uint32_t>(FLOATS[i])) << key;
    }
    for (size_t i = 0; i < std::size(INTEGERS); ++i) {
        // The fallback 99 is not among INTEGERS, so a lost key cannot pass for a stored value, as
        // it could for 0 with a fallback of 0.
        EXPECT_EQ(settings->get_int("int_" + std::to_string(i), 99), INTEGERS[i]);
    }
    for (size_t i = 0; i < std::size(STRINGS); ++i) {
        EXPECT_EQ(settings->get_string("string_" + std::to_string(i), "?"), STRINGS[i]);
    }
    EXPECT_EQ(settings->get_int("Şeref_Puanı"), 7);
    // 7 floats, 5 integers, 6 strings and the one key with non-ASCII letters make 19 entries; a
    // higher count would mean the store lists keys nobody set.
    EXPECT_EQ(settings->entries().size(), std::size(FLOATS) + std::size(INTEGERS) + std::size(STRINGS) + 1);
}

// A second connection looks at the file after each step, while the store stays open, to tell what
// is pending from what is on disk.
TEST(SettingsFile, OnlyCommittedWritesReachTheDisk) {
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    const auto settings = Settings::open(file);
    settings->set_int("Coin", 150);
    settings->set_string("username", "ab12cd-Ayşe");
    // RawDatabase opens without the create flag, so the store must have made the file before this
    // line.
    RawDatabase raw(file);
    const std::string coin_on_disk = "SELECT value FROM settings WHERE key = 'Coin'";
    EXPECT_EQ(raw.text(coin_on_disk), "<no row>");
    ASSERT_TRUE(settings->commit());
    EXPECT_FALSE(settings->has_pending_changes());
    EXPECT_EQ(raw.text(coin_on_disk), "150");
    EXPECT_EQ(raw.text("SELECT typeof(value) FROM settings WHERE key = 'Coin'"), "integer");

    // A delete is pending like any write: the row stays on disk with its old value until the next
    // commit.
    settings->delete_key("Coin");
    EXPECT_EQ(raw.text(coin_on_disk), "150");
    ASSERT_TRUE(settings->commit());
    EXPECT_EQ(raw.text(coin_on_disk), "<no row>");
    EXPECT_EQ(raw.text("SELECT value FROM settings WHERE key = 'username'"), "ab12cd-Ayşe");

    // This write is still pending when delete_all runs, and the commit must not bring it back: the
    // table ends up with 0 rows, not 1.
    settings->set_int("Coin", 3);
    settings->delete_all();
    ASSERT_TRUE(settings->commit());
    EXPECT_EQ(raw.text("SELECT count(*) FROM settings"), "0");
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

TEST(SettingsFile, ACleanExitCommitsWhatIsPending) {
    TestFolder folder;
    // Neither parent folder exists yet, so the open has to create both.
    const fs::path file = folder / "deeper" / "folders" / "settings.db";
    // The temporary store is destroyed at the end of this statement without a call to commit, so
    // its destructor is what writes the value.
    Settings::open(file)->set_int("Current_Point", 4);
    EXPECT_EQ(Settings::open(file)->get_int("Current_Point"), 4);
}

// Another connection holding the write lock stands in for any failing write.
TEST(SettingsFile, AFailedCommitKeepsItsChangesForTheNextOneAndWarnsOnce) {
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    const auto settings = Settings::open(file);
    RawDatabase other(file);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, and holds it until
    // the COMMIT below.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    LogCapture capture;
    EXPECT_TRUE(settings->commit()) << "nothing changed, so nothing to wait for";
    settings->set_int("Coin", 10);
    EXPECT_FALSE(settings->commit());
    // Replaces the pending 10 under the same key. The count of unsaved changes therefore stays at
    // 1, and 20 is the value that lands once the lock is released.
    settings->set_int("Coin", 20);
    EXPECT_FALSE(settings->commit());
    // Two commits have failed by now, but only the first may log; repeating the warning at each
    // commit would flood the log while the lock lasts.
    EXPECT_EQ(capture.count(LogLevel::WARNING, file.string()), 1);
    EXPECT_TRUE(settings->has_pending_changes());
    EXPECT_EQ(settings->unsaved_changes(), 1u);
    EXPECT_NE(settings->write_problem().find("locked"), std::string::npos) << settings->write_problem();
    ASSERT_TRUE(other.exec("COMMIT"));
    EXPECT_TRUE(settings->commit());
    EXPECT_EQ(other.text("SELECT value FROM settings WHERE key = 'Coin'"), "20");
    EXPECT_EQ(settings->unsaved_changes(), 0u);
    EXPECT_EQ(settings->write_problem(), "");
}

// A file in rollback-journal mode that another connection is writing cannot be switched to the log at
// launch: the store reads it, and writes it once that writer is done, not only at the next launch.
TEST(SettingsFile, AFileLockedAtLaunchIsWrittenOnceTheLockIsGone) {
    struct Case {
        const char* name;
        const char* lock;
    };
    // In rollback-journal mode BEGIN IMMEDIATE still lets other connections read, while BEGIN
    // EXCLUSIVE shuts readers out as well. The store is expected to come up with Coin at 100 in
    // both cases.
    for (const Case& test_case : {Case{"reserved", "BEGIN IMMEDIATE"}, Case{"exclusive", "BEGIN EXCLUSIVE"}}) {
        SCOPED_TRACE(test_case.name);
        TestFolder folder;
        const fs::path file = folder / "settings.db";
        Settings::open(file)->set_int("Coin", 100);
        RawDatabase other(file);
        ASSERT_EQ(other.text("PRAGMA journal_mode=DELETE"), "delete");
        ASSERT_TRUE(other.exec(test_case.lock));

        LogCapture capture;
        const auto settings = Settings::open(file);
        ASSERT_EQ(settings->mode(), engine::SettingsMode::READ_ONLY);
        EXPECT_EQ(settings->get_int("Coin"), 100);
        settings->set_int("Coin", 640);
        EXPECT_FALSE(settings->commit()) << "still locked: pending";
        EXPECT_TRUE(settings->has_pending_changes());
        EXPECT_EQ(settings->unsaved_changes(), 1u);
        // The other connection changed nothing, so the 100 read next shows that the refused commit
        // left no trace in the file.
        ASSERT_TRUE(other.exec("ROLLBACK"));
        EXPECT_EQ(other.text("SELECT value FROM settings WHERE key = 'Coin'"), "100");

        // The same store object retries here: this commit both switches it from READ_ONLY to
        // WRITABLE and writes the 640 still pending.
        EXPECT_TRUE(settings->commit());
        EXPECT_EQ(settings->mode(), engine::SettingsMode::WRITABLE);
        EXPECT_EQ(other.text("SELECT value FROM settings WHERE key = 'Coin'"), "640");
        EXPECT_EQ(settings->unsaved_changes(), 0u);
        EXPECT_EQ(capture.count(LogLevel::WARNING), 1) << "the launch's warning only";
        settings->set_int("Coin", 700);
        EXPECT_TRUE(settings->commit());
        EXPECT_EQ(Settings::open(file)->get_int("Coin"), 700);
    }
}

// --- Files that cannot be used ---

// A healthy database with enough rows to span several pages.
std::string healthy_database_bytes(const TestFolder& folder) {
    const fs::path file = folder / "healthy.db";
    {
        const auto settings = Settings::open(file);
        for (int i = 0; i < 400; ++i) {
            // 400 values of 60 characters are 24000 bytes before keys and overhead, more than five
            // pages of 4096 bytes.
            settings->set_string("key_" + std::to_string(i), std::string(60, static_cast<char>('a' + i % 26)));
        }
    }
    // Read only after the store above is closed: while it is open, rows may still sit in the
    // write-ahead log beside the file and be absent from these bytes.
    return read_bytes(file);
}

// A database of someone else's making, with a table of the right name and the wrong columns.
std::string foreign_database_bytes(const TestFolder& folder, const std::string& sql) {
    const fs::path file = folder / "foreign.db";
    {
        // Opened with sqlite3_open because it creates a missing file, which RawDatabase does not
        // do.
        sqlite3* database = nullptr;
        sqlite3_open(file.c_str(), &database);
        sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(database);
    }
    return read_bytes(file);
}

// One kind of bad file. The function returns the bytes to plant as settings.db and may use the
// folder for a scratch database of another name.
struct BadFileCase {
    const char* name;
    std::string (*make)(const TestFolder& folder);
};

const BadFileCase BAD_FILES[] = {
    {"garbage", [](const TestFolder&) { return std::string(10000, '\x5a') + "not a database"; }},
    {"garbled_pages",
     [](const TestFolder& folder) {
         std::string bytes = healthy_database_bytes(folder);
         // Starts at byte 4104, past a first page of 4096 bytes, so the file header stays valid
         // and the damage shows only deeper in.
         for (size_t i = 4096 + 8; i < bytes.size(); i += 7) {
             bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
         }
         return bytes;
     }},
    {"truncated",
     [](const TestFolder& folder) {
         const std::string bytes = healthy_database_bytes(folder);
         // The extra 100 bytes make the cut fall inside a page, so the file is not just shorter by
         // whole pages.
         return bytes.substr(0, bytes.size() / 2 + 100);
     }},
    {"garbled_header",
     [](const TestFolder& folder) {
         std::string bytes = healthy_database_bytes(folder);
         // Changes only the version digit in the 16-byte signature. The explicit length keeps the
         // closing nul, so nothing after the signature shifts.
         bytes.replace(0, 16, "SQLite format 2\0", 16);
         return bytes;
     }},
    {"other_layout",
     [](const TestFolder& folder) {
         // SQLite opens this file without complaint; only the column names differ from the key and
         // value the store's table has.
         return foreign_database_bytes(folder, "CREATE TABLE settings(name TEXT, setting BLOB); "
                                               "INSERT INTO settings VALUES('Coin', 5)");
     }},
};

class SettingsBadFile : public testing::TestWithParam<BadFileCase> {};

// Plants the bad bytes, opens the store over them, finds the file that was set aside and compares
// it byte for byte, then checks that the replacement keeps values across a reopen.
TEST_P(SettingsBadFile, IsMovedAsideWithOneWarningAndAFreshStoreWorks) {
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    const std::string old_bytes = GetParam().make(folder);
    write_bytes(file, old_bytes);
    // A journal beside the bad file must not leak into the fresh one.
    write_bytes(folder / "settings.db-wal", "stale journal");
    {
        LogCapture capture;
        const auto settings = Settings::open(file);
        ASSERT_EQ(capture.count(LogLevel::WARNING), 1);
        EXPECT_EQ(capture.count(LogLevel::ERROR), 0);
        EXPECT_EQ(settings->file(), file);
        EXPECT_TRUE(settings->entries().empty());

        fs::path moved;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            // The journal may be set aside under the same prefix with -wal at its end; without the
            // second condition the search could pick it instead of the database.
            if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal")) {
                moved = entry.path();
            }
        }
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(capture.count(LogLevel::WARNING, moved.string()), 1) << capture.entries.at(0).text;
        EXPECT_EQ(read_bytes(moved), old_bytes);
        settings->set_int("Coin", 42);
        settings->set_float("Music_Level", 0.25f);
        ASSERT_TRUE(settings->commit());
    }
    LogCapture capture;
    const auto reopened = Settings::open(file);
    EXPECT_EQ(capture.count(LogLevel::WARNING), 0);
    EXPECT_EQ(reopened->get_int("Coin"), 42);
    EXPECT_EQ(reopened->get_float("Music_Level"), 0.25f);
}

// GoogleTest accepts only letters, digits and underscores in these names, so a new row in
// BAD_FILES needs a unique name of that form.
INSTANTIATE_TEST_SUITE_P(Kinds, SettingsBadFile, testing::ValuesIn(BAD_FILES),
                         [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST(SettingsFile, TwoBadFilesInOneSecondAreBothKept) {
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    for (const char* bytes : {"first garbage, long enough to be no database at all....................",
                              "second garbage, long enough to be no database at all..................."}) {
        write_bytes(file, bytes);
        // The temporary store closes at once and leaves a fresh settings.db, which the next round
        // overwrites with its own garbage. If both rounds chose the same name for the set-aside
        // file, only one would be left to count.
        Settings::open(file);
    }
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        kept += entry.path().filename().string().starts_with("settings.db.corrupt-") ? 1 : 0;
    }
    EXPECT_EQ(kept, 2);
}

// --- Rows this store never writes, in a healthy file ---

struct UnreadableRowCase {
    const char* name;
    const char* row; // type code and value, as SQL
    const char* problem;
};

// 9e999 overflows a double and becomes infinity in SQL. 1e300 fits a double but not a float, whose
// limit is about 3.4e38. 4294967296 is 2 to the power 32, which would turn into 0 if merely cut to
// 32 bits.
const UnreadableRowCase UNREADABLE_ROWS[] = {
    {"infinite_float", "1, 9e999", "not finite"},
    {"negative_infinite_float", "1, -9e999", "not finite"},
    {"float_beyond_32_bits", "1, 1e300", "beyond the 32-bit range"},
    {"integer_beyond_32_bits", "0, 4294967296", "beyond 32 bits"},
    {"unknown_type_code", "9, x'00ff'", "unknown type code"},
    {"text_under_the_integer_code", "0, 'çok'", "does not match its type code"},
};

class SettingsUnreadableRow : public testing::TestWithParam<UnreadableRowCase> {};

TEST_P(SettingsUnreadableRow, ReadsAsAbsentWithOneWarningAndTheRestLoads) {
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    // For the integer case this gives INSERT INTO settings VALUES('Bad_Row', 0, 4294967296): key,
    // type code, value.
    const std::string bad_row = std::string("INSERT INTO settings VALUES('Bad_Row', ") + GetParam().row + ")";
    const std::string rows_on_disk = "SELECT count(*) FROM settings WHERE key = 'Bad_Row'";
    {
        const auto settings = Settings::open(file);
        settings->set_int("Coin", 750);
        settings->set_string("username", "ab12cd-Ayşe");
    }
    ASSERT_TRUE(RawDatabase(file).exec(bad_row));
    {
        LogCapture capture;
        const auto settings = Settings::open(file);
        ASSERT_EQ(capture.count(LogLevel::WARNING), 1);
        EXPECT_EQ(capture.count(LogItem::SETTINGS_UNREADABLE_ROWS, "\"Bad_Row\" ("), 1) << capture.entries[0].text;
        EXPECT_EQ(capture.count(LogLevel::WARNING, GetParam().problem), 1) << capture.entries[0].text;
        EXPECT_EQ(settings->mode(), engine::SettingsMode::WRITABLE);
        EXPECT_TRUE(settings->moved_aside().empty());
        EXPECT_EQ(settings->get_int("Coin"), 750);
        EXPECT_EQ(settings->get_string("username"), "ab12cd-Ayşe");
        EXPECT_FALSE(settings->has_key("Bad_Row"));
        // The fallbacks here and below are not zero, so getting them back shows that the row was
        // skipped and not converted to some number.
        EXPECT_EQ(settings->get_float("Bad_Row", 2.5f), 2.5f);
        EXPECT_EQ(settings->get_int("Bad_Row", -7), -7);
        EXPECT_EQ(settings->entries().size(), 2u);

        settings->set_int("Coin", 751);
        ASSERT_TRUE(settings->commit());
        EXPECT_EQ(RawDatabase(file).text(rows_on_disk), "1") << "left as it is until asked";
        // The store reports this key as absent, yet deleting it must still reach the file;
        // dropping deletes of unknown keys would leave the row there for good.
        settings->delete_key("Bad_Row");
        ASSERT_TRUE(settings->commit());
        EXPECT_EQ(RawDatabase(file).text(rows_on_disk), "0") << "deleting the key removes the row";
    }
    // The row goes in again, now to be overwritten under another type instead of deleted.
    ASSERT_TRUE(RawDatabase(file).exec(bad_row));
    {
        const auto settings = Settings::open(file);
        settings->set_float("Bad_Row", 0.5f);
    }
    LogCapture capture;
    const auto reopened = Settings::open(file);
    EXPECT_EQ(capture.count(LogLevel::WARNING), 0) << "writing the key replaced the row";
    EXPECT_EQ(reopened->get_float("Bad_Row"), 0.5f);
    EXPECT_EQ(reopened->get_int("Coin"), 751);
    // One bad row must not condemn the whole file, so nothing may have been set aside in any of
    // the opens above.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.db.corrupt")) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsUnreadableRow, testing::ValuesIn(UNREADABLE_ROWS),
                         [](const testing::TestParamInfo<UnreadableRowCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SettingsFile, ResetDeletesUnreadableRowsToo) {
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    Settings::open(file)->set_int("Coin", 750);
    ASSERT_TRUE(RawDatabase(file).exec("INSERT INTO settings VALUES('Music_Level', 1, 9e999)"));
    {
        const auto settings = Settings::open(file);
        // The unreadable row was never loaded as an entry, so deleting only the known keys would
        // leave it behind and the count below would be 1.
        settings->delete_all();
    }
    EXPECT_EQ(RawDatabase(file).text("SELECT count(*) FROM settings"), "0");
}

// One obstacle: the function puts it in the folder and returns the path the store is then asked to
// open.
struct UnusablePathCase {
    const char* name;
    fs::path (*make)(const TestFolder& folder);
};

const UnusablePathCase UNUSABLE_PATHS[] = {
    {"path_is_a_folder",
     [](const TestFolder& folder) {
         fs::create_directories(folder / "settings.db");
         return folder / "settings.db";
     }},
    {"parent_is_a_file",
     [](const TestFolder& folder) {
         // A plain file stands where a parent folder is needed, so the path can be neither opened
         // nor created.
         write_bytes(folder / "plain_file", "x");
         return folder / "plain_file" / "settings.db";
     }},
};

class SettingsUnusablePath : public testing::TestWithParam<UnusablePathCase> {};

TEST_P(SettingsUnusablePath, KeepsTheStoreInMemoryWithOneWarning) {
    TestFolder folder;
    const fs::path file = GetParam().make(folder);
    LogCapture capture;
    const auto settings = Settings::open(file);
    EXPECT_EQ(capture.count(LogLevel::WARNING), 1);
    EXPECT_EQ(capture.count(LogLevel::WARNING, file.string()), 1);
    // An empty path is how the store tells that it has no file behind it.
    EXPECT_TRUE(settings->file().empty());
    settings->set_string("username", "xy");
    // In memory a commit succeeds and leaves nothing pending; the loss shows only in
    // unsaved_changes and write_problem.
    EXPECT_TRUE(settings->commit());
    EXPECT_EQ(settings->get_string("username"), "xy");
    EXPECT_FALSE(settings->has_pending_changes());
    EXPECT_EQ(settings->unsaved_changes(), 1u) << "kept in memory, not on disk";
    EXPECT_NE(settings->write_problem(), "");
    EXPECT_EQ(capture.count(LogLevel::WARNING), 1);
    int names_in_folder = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) {
        ++names_in_folder;
    }
    // Each case puts exactly one name in the folder, settings.db or plain_file, and the iterator
    // does not descend, so a second name would come from the store.
    EXPECT_EQ(names_in_folder, 1) << "nothing was moved or created";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsUnusablePath, testing::ValuesIn(UNUSABLE_PATHS),
                         [](const testing::TestParamInfo<UnusablePathCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
