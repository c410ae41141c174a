// Opening the stored settings: checking the file, moving a bad one aside, loading every value.
#include "platform/base/Log.h"
#include "platform/settings/Settings.h"
#include "platform/settings/internal/SettingsTable.h"

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace settings_table;

// Long enough to wait out the prefs tool's commit, short enough not to stall a frame for long.
constexpr int BUSY_TIMEOUT_MS = 250;
constexpr int MOVE_ASIDE_ATTEMPTS = 100;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* database, const char* sql, unsigned flags = 0) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v3(database, sql, -1, flags, &statement, nullptr);
    return Statement(statement);
}

std::string column_text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr ? std::string()
                           : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// The value of one row, or nothing when the row holds what this store never writes.
std::optional<SettingValue> read_value(sqlite3_stmt* statement) {
    if (sqlite3_column_type(statement, 0) != SQLITE_TEXT || sqlite3_column_type(statement, 1) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    const int stored_type = sqlite3_column_type(statement, 2);
    const sqlite3_int64 type_code = sqlite3_column_int64(statement, 1);
    if (type_code == TYPE_CODE_INTEGER && stored_type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
        return SettingValue(static_cast<int32_t>(value));
    }
    if (type_code == TYPE_CODE_FLOAT && stored_type == SQLITE_FLOAT) {
        const double value = sqlite3_column_double(statement, 2);
        if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max()) {
            return std::nullopt;
        }
        return SettingValue(static_cast<float>(value));
    }
    if (type_code == TYPE_CODE_STRING && stored_type == SQLITE_TEXT) {
        return SettingValue(column_text(statement, 2));
    }
    return std::nullopt;
}

// The check's verdict can run to many lines under a "*** in database main ***" heading; keep one.
std::string first_finding(const std::string& verdict) {
    size_t start = 0;
    while (verdict.compare(start, 4, "*** ") == 0 && verdict.find('\n', start) != std::string::npos) {
        start = verdict.find('\n', start) + 1;
    }
    const size_t end = verdict.find('\n', start);
    return verdict.substr(start, end - start) + (end == std::string::npos ? "" : " ...");
}

fs::path with_suffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// A name next to FILE that is not taken yet, stamped with the time of the move.
fs::path aside_name(const fs::path& file) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stamp =
        ".corrupt-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    fs::path target = with_suffix(file, stamp);
    std::error_code error;
    for (int attempt = 2; fs::exists(target, error) && attempt <= MOVE_ASIDE_ATTEMPTS; ++attempt) {
        target = with_suffix(file, stamp + "-" + std::to_string(attempt));
    }
    return target;
}

// Moves FILE and its journals aside; returns the new name of FILE.
std::optional<fs::path> move_aside(const fs::path& file) {
    const fs::path target = aside_name(file);
    std::error_code error;
    fs::rename(file, target, error);
    if (error) {
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path side = with_suffix(file, suffix);
        if (!fs::exists(side, error)) {
            continue;
        }
        fs::rename(side, with_suffix(target, suffix), error);
        if (error) {
            // A journal left behind would be replayed into the fresh file.
            fs::remove(side, error);
        }
    }
    return target;
}

} // namespace

void Settings::open_file(const fs::path& file) {
    std::error_code error;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), error);
    }
    const OpenResult first = open_database(file);
    if (first.outcome == OpenOutcome::OPENED) {
        return;
    }
    const std::string memory_only = "; settings are kept in memory only this run";
    if (first.outcome == OpenOutcome::UNAVAILABLE) {
        log_warning("stored settings: cannot open " + file.string() + " (" + first.reason + ")" + memory_only);
        return;
    }
    const std::string unusable = "stored settings: " + file.string() + " is unusable (" + first.reason + ")";
    const std::optional<fs::path> moved = move_aside(file);
    if (!moved) {
        log_warning(unusable + " and could not be moved aside" + memory_only);
        return;
    }
    const OpenResult fresh = open_database(file);
    if (fresh.outcome == OpenOutcome::OPENED) {
        log_warning(unusable + "; moved it aside to " + moved->string() + " and started with empty settings");
        return;
    }
    log_warning(unusable + "; moved it aside to " + moved->string() + ", but a fresh file cannot be made (" +
                fresh.reason + ")" + memory_only);
}

Settings::OpenResult Settings::open_database(const fs::path& file) {
    constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &m_database, flags, nullptr);
    OpenResult result = code == SQLITE_OK ? prepare_database(file) : failure(code, "open", file);
    if (result.outcome == OpenOutcome::OPENED) {
        m_file = file;
    } else {
        close_database();
        m_values.clear();
    }
    return result;
}

Settings::OpenResult Settings::prepare_database(const fs::path& file) {
    sqlite3_busy_timeout(m_database, BUSY_TIMEOUT_MS);
    if (!exec("PRAGMA journal_mode=WAL")) {
        return failure(sqlite3_errcode(m_database), "journal mode", file);
    }
    if (!exec("PRAGMA synchronous=FULL")) {
        return failure(sqlite3_errcode(m_database), "synchronous", file);
    }
    const Statement check = prepare(m_database, "PRAGMA quick_check");
    if (!check) {
        return failure(sqlite3_errcode(m_database), "check", file);
    }
    const int code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) {
        return failure(code, "check", file);
    }
    if (const std::string verdict = column_text(check.get(), 0); verdict != "ok") {
        return {OpenOutcome::FILE_UNUSABLE, "check: " + first_finding(verdict)};
    }
    if (!exec(CREATE_TABLE)) {
        return failure(sqlite3_errcode(m_database), "create table", file);
    }
    if (OpenResult schema = check_schema(file); schema.outcome != OpenOutcome::OPENED) {
        return schema;
    }
    if (OpenResult loaded = load_all(file); loaded.outcome != OpenOutcome::OPENED) {
        return loaded;
    }
    m_upsert = prepare(m_database, UPSERT, SQLITE_PREPARE_PERSISTENT).release();
    m_delete = prepare(m_database, DELETE, SQLITE_PREPARE_PERSISTENT).release();
    if (m_upsert == nullptr || m_delete == nullptr) {
        return failure(sqlite3_errcode(m_database), "prepare", file);
    }
    return {};
}

Settings::OpenResult Settings::check_schema(const fs::path& file) {
    const Statement statement = prepare(m_database, TABLE_INFO);
    if (!statement) {
        return failure(sqlite3_errcode(m_database), "schema", file);
    }
    std::vector<std::string> columns;
    bool key_is_primary = false;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        columns.push_back(column_text(statement.get(), 1));
        key_is_primary = key_is_primary || (columns.back() == "key" && sqlite3_column_int(statement.get(), 5) == 1);
    }
    if (code != SQLITE_DONE) {
        return failure(code, "schema", file);
    }
    if (columns != std::vector<std::string>{"key", "type", "value"} || !key_is_primary) {
        return {OpenOutcome::FILE_UNUSABLE, "the settings table has another layout"};
    }
    return {};
}

Settings::OpenResult Settings::load_all(const fs::path& file) {
    const Statement statement = prepare(m_database, SELECT_ALL);
    if (!statement) {
        return failure(sqlite3_errcode(m_database), "read", file);
    }
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::optional<SettingValue> value = read_value(statement.get());
        if (!value) {
            return {OpenOutcome::FILE_UNUSABLE, "a row holds a value of no known type"};
        }
        m_values.insert_or_assign(column_text(statement.get(), 0), std::move(*value));
    }
    if (code != SQLITE_DONE) {
        return failure(code, "read", file);
    }
    return {};
}

Settings::OpenResult Settings::failure(int code, std::string_view what, const fs::path& file) const {
    std::string reason =
        std::string(what) + ": " + (m_database != nullptr ? sqlite3_errmsg(m_database) : sqlite3_errstr(code));
    // A busy or full disk says nothing about the file; and only a file of ours is ever moved.
    const int primary = code & 0xff;
    const bool passing = primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
                         primary == SQLITE_FULL || primary == SQLITE_INTERRUPT;
    std::error_code error;
    const bool regular_file = fs::is_regular_file(file, error);
    return {passing || !regular_file ? OpenOutcome::UNAVAILABLE : OpenOutcome::FILE_UNUSABLE, std::move(reason)};
}

} // namespace engine
