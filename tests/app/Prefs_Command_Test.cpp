// The prefs command against a real store in a temporary data folder.
#include "app/Prefs_Command.h"
#include "platform/base/PlainUser.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/settings/Settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder and calls the command in this process through run().
// Nothing is carried from one run() to the next except what is on disk, so a later get or list
// shows what was really stored. stored() and raw_exec() go to the file without the command, so
// that a wrong answer and a wrong file can be told apart.
class Prefs : public testing::Test {
  protected:
    // The two streams are kept apart because many tests demand that one is empty while the other
    // speaks.
    struct Result {
        int code;
        std::string out;
        std::string err;
    };

    Result run(const std::vector<std::string>& arguments, const fs::path& asset_folder = KALABALIK_ASSET_DIR) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = run_prefs_command(arguments, asset_folder, m_folder, out, err);
        return {code, out.str(), err.str()};
    }

    /// Runs SQL on the settings file behind the store's back.
    void raw_exec(const std::string& sql) {
        // Both helpers name settings.db outright, so they fit only runs with the default asset
        // folder. sqlite3_open creates a missing file, so SQL that needs the settings table must
        // come after a command that made the store. A failed ASSERT here leaves this helper only,
        // and the calling test goes on.
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open((m_folder / "settings.db").c_str(), &database), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(database);
    }

    /// What a fresh open of the store finds.
    std::map<std::string, engine::SettingValue, std::less<>> stored() {
        // The map is built before the temporary store is destroyed at the end of the statement, so
        // the caller holds a snapshot that later commands do not change.
        return engine::Settings::open(m_folder / "settings.db")->entries();
    }

    const engine::TemporaryFolder m_temporary{"kalabalik-prefs"};
    // Must stay below m_temporary: members are initialised in the order of declaration, and this
    // path is built from that one.
    const fs::path m_folder = m_temporary / "data"; ///< the data folder, not made yet
};

// Makes the parent folders first, since an ofstream creates none. It opens with truncation, so an
// existing file is replaced whole and not appended to.
void write_file(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// True when the first newline is also the last character: "a\nb\n" fails, as the find gives 1 and
// size() - 1 is 3. The check for empty must come first, because size() - 1 of an empty text wraps
// round to the value of npos, which is also what find returns there, and silence would pass as a
// line.
bool one_line(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

// Coin is set twice on purpose: first to the lowest 32-bit int, which must be accepted, then to
// 250, which must replace it.
TEST_F(Prefs, SetGetListDeleteResetRoundTrip) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"set", "username", "string", "a1b2c3-Çaylak Şövalye"},
                                               {"set", "Coin", "int", "-2147483648"},
                                               {"set", "Music_Level", "float", "0.1"},
                                               {"set", "Not_A_Game_Key", "string", "tab\there"},
                                               {"set", "Coin", "int", "250"}}) {
        const Result result = run(arguments);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(run({"get", "Coin"}).out, "250\n");
    EXPECT_EQ(run({"get", "Music_Level"}).out, "0.1\n");
    EXPECT_EQ(run({"get", "username"}).out, "a1b2c3-Çaylak Şövalye\n");
    // 0.1 has no exact binary form. The comparison holds because both sides are rounded to the
    // same float, and get above still prints the short 0.1.
    EXPECT_EQ(stored().at("Music_Level"), engine::SettingValue(0.1f)) << "committed, as a float";

    const Result listed = run({"list"});
    EXPECT_EQ(listed.code, 0);
    // The rows come in byte order of their keys, capitals before small letters, whatever the order
    // of setting. Tabs part the three fields, so the real tab inside the stored value is printed
    // as a backslash and a t; printed raw, it would give that row a fourth field.
    EXPECT_EQ(listed.out, "Coin\tint\t250\n"
                          "Music_Level\tfloat\t0.1\n"
                          "Not_A_Game_Key\tstring\ttab\\there\n"
                          "username\tstring\ta1b2c3-Çaylak Şövalye\n");

    EXPECT_EQ(run({"delete", "Coin"}).code, 0);
    EXPECT_EQ(run({"get", "Coin"}).out, "0\n");
    // get prints 0 both for an absent Coin and for a stored 0, so only the file can show that the
    // key is gone.
    EXPECT_FALSE(stored().contains("Coin"));
    EXPECT_EQ(run({"delete", "Coin"}).code, 0) << "deleting an absent key is no error";

    EXPECT_EQ(run({"reset"}).code, 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(run({"list"}).out, "");
}

// A key the game knows reads as its absent value; any other absent key is no answer at all.
TEST_F(Prefs, AbsentKeysPrintTheGamesAbsentValue) {
    struct Case {
        const char* key;
        int code;
        const char* printed;
        const char* error;
    };
    // Rank_Names answers with a bare newline, while the unknown key prints nothing on the output,
    // so a script can tell an empty value from no key even without the exit code.
    for (const Case& test_case : {Case{"Current_Point", PREFS_DONE, "0\n", ""},
                                  Case{"Sound_Level", PREFS_DONE, "0\n", ""}, Case{"Rank_Names", PREFS_DONE, "\n", ""},
                                  Case{"No_Such_Key", PREFS_NO_SUCH_KEY, "", "prefs: no key named 'No_Such_Key'\n"}}) {
        const Result result = run({"get", test_case.key});
        EXPECT_EQ(result.code, test_case.code) << test_case.key;
        EXPECT_EQ(result.out, test_case.printed) << test_case.key;
        EXPECT_EQ(result.err, test_case.error) << test_case.key;
    }
    // The same key that just failed now succeeds: being stored decides the answer, not having any
    // text.
    ASSERT_EQ(run({"set", "No_Such_Key", "string", ""}).code, PREFS_DONE);
    EXPECT_EQ(run({"get", "No_Such_Key"}).out, "\n") << "an empty string stored is an answer";
}

// The full device stands for any output that goes nowhere.
TEST_F(Prefs, AnAnswerThatCannotBeWrittenIsAFailure) {
    // Something must be stored first, as list on an empty store prints nothing and would have no
    // output to lose.
    ASSERT_EQ(run({"set", "Coin", "int", "250"}).code, PREFS_DONE);
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{"get", "Coin"}, {"list"}}) {
        // Writes to this device fail for want of space, but a few bytes such as "250\n" first sit
        // in the stream's buffer. The failure shows only on a flush, so the command has to flush
        // and check before it picks its exit code. Each command gets a new stream because a failed
        // one keeps its error state.
        std::ofstream full("/dev/full");
        ASSERT_TRUE(full.is_open());
        std::ostringstream err;
        const int code = run_prefs_command(arguments, KALABALIK_ASSET_DIR, m_folder, full, err);
        EXPECT_EQ(code, PREFS_OUTPUT_FAILED) << arguments[0];
        EXPECT_TRUE(one_line(err.str())) << err.str();
        EXPECT_TRUE(err.str().starts_with("prefs: cannot write the output")) << err.str();
    }
}

// The name becomes the last part of the test's name, so googletest wants it unique and made of
// letters, digits and underscores.
struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* says; // part of the one error line
};

class PrefsBadUsage : public Prefs, public testing::WithParamInterface<BadCase> {};

TEST_P(PrefsBadUsage, FailsWithOneLineAndExit2AndChangesNothing) {
    // One key the game knows and one it does not are in the store beforehand, so a refused set,
    // delete or reset that still touched something shows in the comparison with the snapshot.
    ASSERT_EQ(run({"set", "Coin", "int", "5"}).code, 0);
    ASSERT_EQ(run({"set", "Extra", "string", "kalsın"}).code, 0);
    const auto before = stored();

    const Result result = run(GetParam().arguments);
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("prefs: ")) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "exactly one line: " << result.err;
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    EXPECT_EQ(stored(), before);
}

// The int limits lie one step outside the range: -2147483648 is accepted in the round trip above,
// -2147483649 is refused here. 1e50 would fit a double but is beyond the largest float, about
// 3.4e38. The malformed floats use the key X, since Coin as a float is already refused for its
// type.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsBadUsage,
    testing::Values(BadCase{"no_command", {}, "usage"}, BadCase{"unknown_command", {"show"}, "unknown command"},
                    BadCase{"trailing_letters", {"set", "Coin", "int", "12abc"}, "12abc"},
                    BadCase{"above_32_bits", {"set", "Coin", "int", "2147483648"}, "not a valid int"},
                    BadCase{"below_32_bits", {"set", "Coin", "int", "-2147483649"}, "not a valid int"},
                    BadCase{"empty_int", {"set", "Coin", "int", ""}, "not a valid int"},
                    BadCase{"fraction_as_int", {"set", "Coin", "int", "1.5"}, "not a valid int"},
                    BadCase{"nan", {"set", "X", "float", "nan"}, "not a valid float"},
                    BadCase{"infinity", {"set", "X", "float", "inf"}, "not a valid float"},
                    BadCase{"beyond_float", {"set", "X", "float", "1e50"}, "not a valid float"},
                    BadCase{"float_with_unit", {"set", "X", "float", "0.5dB"}, "not a valid float"},
                    BadCase{"unknown_type", {"set", "X", "bool", "1"}, "unknown type"},
                    BadCase{"game_key_of_another_type", {"set", "Coin", "float", "1.5"}, "Coin is stored as int"},
                    BadCase{"set_without_value", {"set", "Coin", "int"}, "missing arguments"},
                    BadCase{"get_without_key", {"get"}, "missing arguments"},
                    BadCase{"delete_without_key", {"delete"}, "missing arguments"},
                    BadCase{"list_with_extra", {"list", "Coin"}, "too many arguments"},
                    BadCase{"reset_with_extra", {"reset", "now"}, "too many arguments"},
                    BadCase{"empty_key", {"delete", ""}, "key is empty"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(Prefs, AnUnusableDataFolderIsAFailureNotSilence) {
    // SQLite cannot open a folder as a database. Even get must fail here, although Coin has an
    // absent value it could print: a 0 would hide that the store was not read.
    fs::create_directories(m_folder / "settings.db"); // a folder where the file should be
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"set", "Coin", "int", "1"}, {"get", "Coin"}, {"list"}}) {
        const Result result = run(arguments);
        EXPECT_EQ(result.code, PREFS_STORE_FAILED) << arguments[0];
        EXPECT_EQ(result.out, "") << arguments[0];
        EXPECT_TRUE(result.err.starts_with("prefs: ")) << result.err;
    }
}

// Scripts must learn that the old values are gone from the store, not read a silent 0.
TEST_F(Prefs, ADamagedFileIsMovedAsideAndSaysSoWithExit3) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"get", "Coin"}, {"set", "Coin", "int", "5"}, {"list"}, {"reset"}}) {
        // Overwrites the fresh store left by the round before, so each of the four commands meets
        // a damaged file of its own. The text does not begin with SQLite's file header and cannot
        // be taken for a database.
        write_file(m_folder / "settings.db", std::string(5000, 'z') + " no database at all");
        const Result result = run(arguments);
        EXPECT_EQ(result.code, PREFS_DONE_ON_FRESH_STORE) << arguments[0];
        EXPECT_TRUE(result.err.starts_with("prefs: ")) << result.err;
        EXPECT_TRUE(one_line(result.err)) << result.err;
        EXPECT_NE(result.err.find("moved it aside to " + (m_folder / "settings.db.corrupt-").string()),
                  std::string::npos)
            << result.err;
        // The special exit code comes once for each damaged file; the next command finds a normal
        // store.
        EXPECT_EQ(run({"get", "Coin"}).code, PREFS_DONE) << "the fresh store is healthy";
    }
    EXPECT_EQ(run({"get", "Coin"}).out, "0\n") << "the last command was a reset";
    int moved = 0;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        moved += entry.path().filename().string().starts_with("settings.db.corrupt-") ? 1 : 0;
    }
    // One file for each command. The moves follow each other quickly, so the names must differ
    // even then, or a later move would replace an earlier file.
    EXPECT_EQ(moved, 4);
}

TEST_F(Prefs, AReadOnlyFileIsReadAndNeverReplaced) {
    ASSERT_EQ(run({"set", "Coin", "int", "750"}).code, PREFS_DONE);
    // Has to run while the file can still be written, since a switch out of WAL mode is recorded
    // in the database file itself.
    raw_exec("PRAGMA journal_mode=DELETE"); // the mode the brief's players met
    fs::permissions(m_folder / "settings.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The plain user below cannot enter a checkout that only its owner may (a clone in a `mktemp -d`): it
    // reads the project's settings from a copy in the test's own folder, which anyone may read.
    const fs::path assets = m_temporary / "assets";
    fs::create_directories(assets);
    fs::copy_file(fs::path(KALABALIK_ASSET_DIR) / "project.json", assets / "project.json");
    {
        // Root ignores permissions: the test acts as a plain user, for whom they hold.
        const engine::PlainUser plain_user;
        ASSERT_TRUE(plain_user.ok());
        // Hides the fixture's run() so that the calls in this block use the copied assets. The
        // this-> is needed, as a plain run inside the lambda would name the lambda itself.
        const auto run = [this, &assets](const std::vector<std::string>& arguments) {
            return this->run(arguments, assets);
        };
        const Result read = run({"get", "Coin"});
        EXPECT_EQ(read.code, PREFS_DONE) << read.err;
        EXPECT_EQ(read.out, "750\n");
        EXPECT_EQ(run({"list"}).out, "Coin\tint\t750\n");
        for (const std::vector<std::string>& arguments :
             std::vector<std::vector<std::string>>{{"set", "Coin", "int", "5"}, {"delete", "Coin"}, {"reset"}}) {
            const Result change = run(arguments);
            EXPECT_EQ(change.code, PREFS_STORE_FAILED) << arguments[0];
            EXPECT_TRUE(one_line(change.err)) << change.err;
            EXPECT_NE(change.err.find("cannot write"), std::string::npos) << change.err;
        }
    }
    // The add option keeps the read bits; without it the call would replace the whole mode with
    // owner write alone.
    fs::permissions(m_folder / "settings.db", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(run({"get", "Coin"}).out, "750\n");
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.db.corrupt")) << entry.path();
    }
}

TEST_F(Prefs, AnInfiniteFloatOnDiskReadsAsAbsentAndTheRestStays) {
    ASSERT_EQ(run({"set", "Coin", "int", "750"}).code, PREFS_DONE);
    ASSERT_EQ(run({"set", "Music_Level", "float", "0.5"}).code, PREFS_DONE);
    // 9e999 overflows a double, and SQLite stores it as infinity. The command refuses "inf", so
    // SQL is the way to get one in. The row has to exist already: an UPDATE that matches nothing
    // succeeds without a word.
    raw_exec("UPDATE settings SET value = 9e999 WHERE key = 'Music_Level'");
    const Result read = run({"get", "Music_Level"});
    EXPECT_EQ(read.code, PREFS_DONE);
    EXPECT_EQ(read.out, "0\n") << "the absent value of a game float";
    EXPECT_EQ(run({"list"}).out, "Coin\tint\t750\n");
    EXPECT_EQ(run({"delete", "Music_Level"}).code, PREFS_DONE);
    EXPECT_EQ(engine::Settings::open(m_folder / "settings.db")->entries().size(), 1u);
    // The key can be written again afterwards, so the bad value does not block it for good.
    ASSERT_EQ(run({"set", "Music_Level", "float", "0.25"}).code, PREFS_DONE);
    EXPECT_EQ(run({"get", "Music_Level"}).out, "0.25\n");
}

// The game opens the file project.json names; prefs must edit that same file.
TEST_F(Prefs, UsesTheSettingsFileTheProjectNames) {
    const fs::path assets = m_folder / "assets";
    write_file(assets / "project.json",
               R"({"fixed_step": 0.02, "max_frame_time": 0.1, "frame_rate": 60, "headless_seconds": 1.0,
                                           "settings_file": "oyuncu.db", "log_file": "x.log", "font": "fonts/F.ttf"})");
    ASSERT_EQ(run({"set", "Coin", "int", "42"}, assets).code, PREFS_DONE);
    // Opened by hand because stored() looks at settings.db, which must not exist here.
    EXPECT_EQ(engine::Settings::open(m_folder / "oyuncu.db")->get_int("Coin"), 42);
    EXPECT_FALSE(fs::exists(m_folder / "settings.db"));
    // The same assets must be passed again; with the default ones the command would look in
    // another file.
    EXPECT_EQ(run({"get", "Coin"}, assets).out, "42\n");
}

TEST_F(Prefs, ABadProjectFileIsOneLineAndExit2) {
    const fs::path assets = m_folder / "assets";
    write_file(assets / "project.json",
               R"({"fixed_step": 0.02, "max_frame_time": 0.1, "frame_rate": 60, "headless_seconds": 1.0,
                                           "settings_file": "../elsewhere.db", "log_file": "x.log", "font": "fonts/F.ttf"})");
    const Result result = run({"set", "Coin", "int", "42"}, assets);
    EXPECT_EQ(result.code, PREFS_BAD_USAGE);
    EXPECT_TRUE(one_line(result.err)) << result.err;
    EXPECT_NE(result.err.find("project.json"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("settings_file"), std::string::npos) << result.err;
    // With the data folder at T/data, the name "../elsewhere.db" leads to T/elsewhere.db. Both
    // places are checked, so neither following the dots nor dropping them and using the bare file
    // name would pass.
    EXPECT_FALSE(fs::exists(m_folder / "elsewhere.db"));
    EXPECT_FALSE(fs::exists(m_folder.parent_path() / "elsewhere.db"));
}

} // namespace
