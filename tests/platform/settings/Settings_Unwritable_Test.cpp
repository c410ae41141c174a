// A healthy file that cannot be written at launch (a full disk, a read-only file or folder) keeps its
// values: the store reads them, warns once, and never moves the file.
//
// Each case runs the launch in a child process, because the conditions belong to a process: a mount
// namespace with a tiny full tmpfs over the test folder, a file size limit, or another user for whom the
// file permissions hold (root ignores them). The child reports what it saw as lines on a pipe.
#include "Settings_Folder.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/Log.h"
#include "platform/base/PlainUser.h"
#include "platform/settings/Settings.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sched.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;
using engine::SettingsMode;
using settings_test::RawDatabase;
using settings_test::read_bytes;
using settings_test::TestFolder;
using settings_test::write_bytes;

namespace fs = std::filesystem;

constexpr int32_t COINS = 750;

// What a condition's setup found: empty when it holds, else why it cannot be made here.
using Unavailable = std::string;

// --- Conditions, applied inside the child and lifted again before it checks the file ---

// A tmpfs of a few pages over the folder, filled up after the file is put back in it.
Unavailable fill_a_tiny_disk(const fs::path& folder) {
    const std::string bytes = read_bytes(folder / "settings.db");
    if (::unshare(CLONE_NEWNS) != 0) {
        return "no mount namespace here (needs root or user namespaces)";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
        return "cannot mount a tmpfs here";
    }
    write_bytes(folder / "settings.db", bytes);
    const int filler = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    return {};
}

void free_the_tiny_disk(const fs::path& folder) {
    fs::remove(folder / "filler");
}

// No write at or beyond the first byte of any file: each fails with EFBIG instead of a signal.
Unavailable limit_file_size(const fs::path&) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? Unavailable() : "cannot set a file size limit";
}

void lift_file_size_limit(const fs::path&) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Root ignores permissions, so as root the child acts as a plain user (and comes back) and gives it the files.
std::optional<engine::PlainUser> g_plain_user;

Unavailable become_a_plain_user(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        engine::PlainUser::hand_over(entry.path());
    }
    engine::PlainUser::hand_over(folder);
    g_plain_user.emplace();
    return g_plain_user->ok() ? Unavailable() : "cannot become another user";
}

void become_yourself_again() {
    g_plain_user.reset();
}

Unavailable make_file_read_only(const fs::path& folder) {
    fs::permissions(folder / "settings.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return become_a_plain_user(folder);
}

void make_file_writable(const fs::path& folder) {
    become_yourself_again();
    fs::permissions(folder / "settings.db", fs::perms::owner_write, fs::perm_options::add);
}

Unavailable make_folder_read_only(const fs::path& folder) {
    const Unavailable file = make_file_read_only(folder);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return file;
}

void make_folder_writable(const fs::path& folder) {
    become_yourself_again();
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    make_file_writable(folder);
}

struct UnwritableCase {
    const char* name;
    bool rollback_journal; // else WAL, as the store leaves its files
    Unavailable (*apply)(const fs::path& folder);
    void (*lift)(const fs::path& folder);
    const char* reason; // part of the warning: the failure the launch met
};

const UnwritableCase UNWRITABLE[] = {
    {"full_disk", false, fill_a_tiny_disk, free_the_tiny_disk, "disk I/O error"},
    {"full_disk_rollback_journal", true, fill_a_tiny_disk, free_the_tiny_disk, "disk"},
    {"file_size_limit", false, limit_file_size, lift_file_size_limit, "disk I/O error"},
    {"read_only_file_rollback_journal", true, make_file_read_only, make_file_writable, "read-only"},
    {"read_only_file", false, make_file_read_only, make_file_writable, "read-only"},
    {"read_only_folder_rollback_journal", true, make_folder_read_only, make_folder_writable, "read-only"},
    {"read_only_folder", false, make_folder_read_only, make_folder_writable, "read-only"},
};

// --- The child's launch ---

// The names in FOLDER, without the side files a refused open may leave: the shared-memory index (never
// data, rebuilt from the log) and an empty write-ahead log.
std::string names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with("-shm") && !(name.ends_with("-wal") && entry.file_size() == 0)) {
            names.insert(name);
        }
    }
    std::string joined;
    for (const std::string& name : names) {
        joined += name + " ";
    }
    return joined;
}

// Launches under the condition, changes a value, exits; then lifts the condition and launches again.
std::string launch_and_relaunch(const UnwritableCase& test_case, const fs::path& folder) {
    std::ostringstream report;
    if (const Unavailable unavailable = test_case.apply(folder); !unavailable.empty()) {
        report << "unavailable " << unavailable << '\n';
        return report.str();
    }
    {
        LogCapture capture;
        const auto settings = Settings::open(folder / "settings.db");
        report << "warnings " << capture.count(LogLevel::WARNING) << '\n';
        for (const engine::LogEntry& entry : capture.entries) {
            report << "warning " << entry.text << '\n';
        }
        report << "mode " << static_cast<int>(settings->mode()) << '\n';
        report << "coins " << settings->get_int("Coin", -1) << '\n';
        report << "username " << settings->get_string("username", "?") << '\n';
        report << "moved " << settings->moved_aside().string() << '\n';
        settings->set_int("Coin", COINS + 1);
        report << "coins_changed " << settings->get_int("Coin", -1) << '\n';
        report << "commit " << settings->commit() << '\n';
        report << "unsaved " << settings->unsaved_changes() << '\n';
        report << "problem " << settings->write_problem() << '\n';
    }
    test_case.lift(folder);
    report << "names_after " << names_in(folder) << '\n';
    LogCapture capture;
    const auto settings = Settings::open(folder / "settings.db");
    report << "warnings_after " << capture.count(LogLevel::WARNING) << '\n';
    report << "coins_after " << settings->get_int("Coin", -1) << '\n';
    report << "mode_after " << static_cast<int>(settings->mode()) << '\n';
    return report.str();
}

// Runs the launch in a child; the report as "name value" pairs (repeated names joined by newlines).
std::multimap<std::string, std::string> run_in_child(const UnwritableCase& test_case, const fs::path& folder) {
    engine::ChildProcess child = engine::ChildProcess::run_function([&] {
        const std::string report = launch_and_relaunch(test_case, folder);
        return engine::ChildProcess::write_to_parent(report.data(), report.size()) ? 0 : 1;
    });
    const std::string text = child.read_all();
    child.wait();
    std::multimap<std::string, std::string> report;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        report.emplace(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    return report;
}

std::string only(const std::multimap<std::string, std::string>& report, const std::string& name) {
    const auto found = report.find(name);
    return found == report.end() ? "<missing>" : found->second;
}

class SettingsUnwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(SettingsUnwritable, KeepsTheFileAndLoadsItsValuesWithOneWarning) {
    const UnwritableCase& test_case = GetParam();
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    {
        const auto settings = Settings::open(file);
        settings->set_int("Coin", COINS);
        settings->set_string("username", "ab12cd-Ayşe");
    }
    if (test_case.rollback_journal) {
        RawDatabase raw(file);
        ASSERT_EQ(raw.text("PRAGMA journal_mode=DELETE"), "delete");
    }
    const std::string names_before = names_in(folder.path());

    const auto report = run_in_child(test_case, folder.path());
    if (report.contains("unavailable")) {
        GTEST_SKIP() << only(report, "unavailable");
    }
    ASSERT_EQ(only(report, "warnings"), "1") << only(report, "warning");
    const std::string warning = only(report, "warning");
    EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
    EXPECT_NE(warning.find(test_case.reason), std::string::npos) << warning;
    EXPECT_EQ(only(report, "mode"), std::to_string(static_cast<int>(SettingsMode::READ_ONLY)));
    EXPECT_EQ(only(report, "coins"), std::to_string(COINS)) << "the values are loaded";
    EXPECT_EQ(only(report, "username"), "ab12cd-Ayşe");
    EXPECT_EQ(only(report, "moved"), "");
    EXPECT_EQ(only(report, "coins_changed"), std::to_string(COINS + 1)) << "changes live on in memory";
    EXPECT_EQ(only(report, "commit"), "1") << "a store that cannot write has nothing pending to fail";
    EXPECT_EQ(only(report, "unsaved"), "1") << "but the change never reached the file";
    EXPECT_NE(only(report, "problem").find(test_case.reason), std::string::npos) << only(report, "problem");

    EXPECT_EQ(only(report, "names_after"), names_before) << "nothing moved";
    EXPECT_EQ(only(report, "warnings_after"), "0");
    EXPECT_EQ(only(report, "coins_after"), std::to_string(COINS)) << "the file still holds its values";
    EXPECT_EQ(only(report, "mode_after"), std::to_string(static_cast<int>(SettingsMode::WRITABLE)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsUnwritable, testing::ValuesIn(UNWRITABLE),
                         [](const testing::TestParamInfo<UnwritableCase>& info) {
                             return std::string(info.param.name);
                         });

// A killed writer's log holds the newest values; where it cannot be read (no shared-memory file can be
// made), reading the file alone would show older ones as current.
TEST(SettingsUnwritableLog, NeverShowsValuesOlderThanTheLog) {
    TestFolder folder;
    const fs::path file = folder / "settings.db";
    Settings::open(file)->set_int("Coin", COINS);
    engine::ChildProcess writer = engine::ChildProcess::run_function([&] {
        auto settings = Settings::open(file);
        settings->set_int("Coin", COINS + 10);
        const bool committed = settings->commit();
        // The child ends with the store still open: no close, so no checkpoint, and the log keeps the frame.
        (void)settings.release();
        return committed ? 0 : 1;
    });
    const engine::ChildExit exit = writer.wait();
    ASSERT_TRUE(exit.exited && exit.code == 0);
    ASSERT_GT(fs::file_size(folder / "settings.db-wal"), 0u);
    fs::remove(folder / "settings.db-shm");

    const UnwritableCase read_only_folder{"read_only_folder", false, make_folder_read_only, make_folder_writable, ""};
    const auto report = run_in_child(read_only_folder, folder.path());
    if (report.contains("unavailable")) {
        GTEST_SKIP() << only(report, "unavailable");
    }
    EXPECT_EQ(only(report, "warnings"), "1") << only(report, "warning");
    EXPECT_NE(only(report, "coins"), std::to_string(COINS)) << "the file alone is older than the log";
    EXPECT_EQ(only(report, "moved"), "");
    EXPECT_EQ(only(report, "coins_after"), std::to_string(COINS + 10)) << "the log was kept";
}

} // namespace
