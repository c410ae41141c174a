// Opening the stored settings: checking the file, moving a damaged one aside, reading one that cannot be
// written, loading every value.
#include "platform/base/Log.h"
#include "platform/settings/Settings.h"
#include "platform/settings/internal/SettingsCheckpointer.h"
#include "platform/settings/internal/SettingsFrameLog.h"
#include "platform/settings/internal/SettingsTable.h"

#include <algorithm>
#include <array>
#include <cctype>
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

// The value of one row, or why it holds what this store never writes.
struct RowValue {
    std::optional<SettingValue> value;
    const char* problem = "";
};

RowValue read_float(sqlite3_stmt* statement) {
    const double value = sqlite3_column_double(statement, 2);
    if (!std::isfinite(value)) {
        // The store refuses to write one, so one on disk came from elsewhere.
        return {std::nullopt, "a float that is not finite"};
    }
    if (std::abs(value) > std::numeric_limits<float>::max()) {
        return {std::nullopt, "a float beyond the 32-bit range"};
    }
    return {SettingValue(static_cast<float>(value))};
}

RowValue read_value(sqlite3_stmt* statement) {
    if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) {
        return {std::nullopt, "a key that is not text"};
    }
    if (sqlite3_column_type(statement, 1) != SQLITE_INTEGER) {
        return {std::nullopt, "no type code"};
    }
    const int stored_type = sqlite3_column_type(statement, 2);
    const sqlite3_int64 type_code = sqlite3_column_int64(statement, 1);
    if (type_code == TYPE_CODE_INTEGER && stored_type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            return {std::nullopt, "an integer beyond 32 bits"};
        }
        return {SettingValue(static_cast<int32_t>(value))};
    }
    if (type_code == TYPE_CODE_FLOAT && stored_type == SQLITE_FLOAT) {
        return read_float(statement);
    }
    if (type_code == TYPE_CODE_STRING && stored_type == SQLITE_TEXT) {
        return {SettingValue(column_text(statement, 2))};
    }
    if (type_code < TYPE_CODE_INTEGER || type_code > TYPE_CODE_STRING) {
        return {std::nullopt, "an unknown type code"};
    }
    return {std::nullopt, "a value that does not match its type code"};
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
    for (const char* suffix : {"-wal", "-shm", "-journal", "-frames", "-frames2"}) {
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

// True when a journal beside FILE holds what FILE alone does not show: frames of the write-ahead log
// not yet copied back, or a rollback journal left by an interrupted transaction.
bool has_journal_content(const fs::path& file) {
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code error;
        const uintmax_t size = fs::file_size(with_suffix(file, suffix), error);
        if (!error && size > 0) {
            return true;
        }
    }
    return false;
}

// FILE as an SQLite URI that opens it immutable; every byte but the plain ones is percent-encoded.
std::string immutable_uri(const fs::path& file) {
    constexpr const char* HEX = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char letter : file.string()) {
        const auto byte = static_cast<unsigned char>(letter);
        if (std::isalnum(byte) != 0 || letter == '/' || letter == '-' || letter == '_' || letter == '.') {
            uri += letter;
        } else {
            uri += '%';
            uri += HEX[byte >> 4];
            uri += HEX[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
}

} // namespace

void Settings::open_file(const fs::path& file) {
    std::error_code error;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), error);
    }
    OpenResult result = open_writable(file);
    if (result.failure == OpenOutcome::UNAVAILABLE) {
        // Not writable now says nothing about the values in it: read them, and leave the file as it is.
        const OpenResult read = open_read_only(file);
        if (read.failure == OpenOutcome::OPENED) {
            // A lock is another process's passing write: the commits try again. Anything else lasts.
            m_reopen_when_unlocked = result.locked;
            m_commit_failing = result.locked; // this warning is the one for the failing commits too
            m_write_problem = result.reason;
            log_item(LogItem::SETTINGS_READ_ONLY,
                     "stored settings: cannot write " + file.string() + " (" + result.reason +
                         (result.locked ? "); loaded its values, and changes are kept in memory until it is free"
                                        : "); loaded its values, and changes are kept in memory only this run"));
            warn_refused_rows(file);
            return;
        }
        if (read.failure == OpenOutcome::UNAVAILABLE) {
            m_write_problem = result.reason;
            log_item(LogItem::SETTINGS_MEMORY_ONLY, "stored settings: cannot open " + file.string() + " (" +
                                                        result.reason + "); settings are kept in memory only this run");
            return;
        }
        result = read;
    }
    if (result.failure == OpenOutcome::OPENED) {
        warn_refused_rows(file);
        return;
    }
    replace_damaged(file, result.reason);
}

void Settings::replace_damaged(const fs::path& file, const std::string& reason) {
    const std::string memory_only = "; settings are kept in memory only this run";
    const std::string damaged = "stored settings: " + file.string() + " is damaged (" + reason + ")";
    const std::optional<fs::path> moved = move_aside(file);
    if (!moved) {
        m_write_problem = "it is damaged and could not be moved aside";
        log_item(LogItem::SETTINGS_DAMAGED_KEPT, damaged + " and could not be moved aside" + memory_only);
        return;
    }
    m_moved_aside = *moved;
    const OpenResult fresh = open_writable(file);
    if (fresh.failure == OpenOutcome::OPENED) {
        log_item(LogItem::SETTINGS_DAMAGED_MOVED,
                 damaged + "; moved it aside to " + moved->string() + " and started with empty settings");
        return;
    }
    m_write_problem = "a fresh file cannot be made: " + fresh.reason;
    log_item(LogItem::SETTINGS_DAMAGED_NO_FRESH, damaged + "; moved it aside to " + moved->string() +
                                                     ", but a fresh file cannot be made (" + fresh.reason + ")" +
                                                     memory_only);
}

Settings::OpenResult Settings::open_writable(const fs::path& file) {
    constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &m_database, flags, nullptr);
    OpenResult result = code == SQLITE_OK ? prepare_database(file) : failure(code, "open", file);
    if (result.failure == OpenOutcome::OPENED) {
        m_file = file;
        m_mode = SettingsMode::WRITABLE;
    } else {
        close_database();
        m_values.clear();
        m_refused.clear();
    }
    return result;
}

Settings::OpenResult Settings::open_read_only(const fs::path& file) {
    OpenResult result = read_database(file, file.string(), SQLITE_OPEN_READONLY);
    if (result.failure == OpenOutcome::UNAVAILABLE && !has_journal_content(file)) {
        // A WAL file cannot even be read where its shared-memory file cannot be made (a full disk, a
        // read-only folder). With no journal content the file alone holds every value, so read it as
        // immutable: no locks, no side files.
        result = read_database(file, immutable_uri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        if (result.failure == OpenOutcome::FILE_DAMAGED) {
            // Without locks a writer elsewhere could have torn what was read: no verdict on the file.
            result.failure = OpenOutcome::UNAVAILABLE;
        }
    }
    if (result.failure == OpenOutcome::OPENED) {
        m_file = file;
        m_mode = SettingsMode::READ_ONLY;
        uint64_t last_sequence = 0;
        replay_frame_log(file, false, last_sequence);
    }
    return result;
}

Settings::OpenResult Settings::read_database(const fs::path& file, const std::string& name, int flags) {
    const int code = sqlite3_open_v2(name.c_str(), &m_database, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    OpenResult result = code == SQLITE_OK ? check_and_load(file, false) : failure(code, "open", file);
    close_database();
    if (result.failure != OpenOutcome::OPENED) {
        m_values.clear();
        m_refused.clear();
    }
    return result;
}

Settings::OpenResult Settings::prepare_database(const fs::path& file, bool load_values) {
    if (sqlite3_db_readonly(m_database, "main") == 1) {
        // SQLite fell back to reading (the file's permissions): no commit could ever succeed.
        return {{OpenOutcome::UNAVAILABLE, "the file is read-only"}, false};
    }
    // A retry runs inside a frame's commit: a lock still held fails it at once rather than stalling the frame.
    sqlite3_busy_timeout(m_database, load_values ? BUSY_TIMEOUT_MS : 0);
    if (!exec("PRAGMA journal_mode=WAL")) {
        return failure(sqlite3_errcode(m_database), "journal mode", file);
    }
    sqlite3_busy_timeout(m_database, BUSY_TIMEOUT_MS);
    // A commit then only appends to the log (which a killed process keeps); the fsyncs wait for checkpoints.
    if (!exec("PRAGMA synchronous=NORMAL")) {
        return failure(sqlite3_errcode(m_database), "synchronous", file);
    }
    if (OpenResult loaded = load_values ? check_and_load(file, true) : check_table(file);
        loaded.failure != OpenOutcome::OPENED) {
        return loaded;
    }
    m_upsert = prepare(m_database, UPSERT, SQLITE_PREPARE_PERSISTENT).release();
    m_delete = prepare(m_database, DELETE, SQLITE_PREPARE_PERSISTENT).release();
    m_begin = prepare(m_database, "BEGIN IMMEDIATE", SQLITE_PREPARE_PERSISTENT).release();
    m_finish = prepare(m_database, "COMMIT", SQLITE_PREPARE_PERSISTENT).release();
    if (m_upsert == nullptr || m_delete == nullptr || m_begin == nullptr || m_finish == nullptr) {
        return failure(sqlite3_errcode(m_database), "prepare", file);
    }
    // Before the worker starts: nothing else writes while the frames left behind are written.
    uint64_t last_sequence = 0;
    const bool frame_log_written = !load_values || replay_frame_log(file, true, last_sequence);
    m_checkpointer = std::make_unique<SettingsCheckpointer>(file, !frame_log_written, last_sequence + 1);
    m_checkpointer->watch(m_database);
    return {};
}

bool Settings::replay_frame_log(const fs::path& file, bool writable, uint64_t& last_sequence) {
    const std::array<fs::path, 2> frame_logs{SettingsFrameLog::beside(file, 0), SettingsFrameLog::beside(file, 1)};
    std::error_code error;
    std::vector<SettingsFrameLog::Record> records;
    for (const fs::path& frame_log : frame_logs) {
        if (fs::exists(frame_log, error)) {
            std::vector<SettingsFrameLog::Record> in_file = SettingsFrameLog::read(frame_log);
            records.insert(records.end(), std::make_move_iterator(in_file.begin()),
                           std::make_move_iterator(in_file.end()));
        }
    }
    if (records.empty() && !fs::exists(frame_logs[0], error) && !fs::exists(frame_logs[1], error)) {
        return true;
    }
    // The game appends to one file while its worker empties the other: the numbers give the order.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& first, const auto& second) { return first.sequence < second.sequence; });
    for (SettingsFrameLog::Record& record : records) {
        last_sequence = std::max(last_sequence, record.sequence);
        for (auto& [key, value] : record.changes) {
            if (value) {
                set_value(key, std::move(*value));
            } else {
                delete_key(key);
            }
        }
    }
    if (!writable) {
        // Someone else's frames (the game's, while this one only reads): shown, and left for it to write.
        m_changed.clear();
        return true;
    }
    std::string reason;
    if (!m_changed.empty() && !write_changes(reason)) {
        return false; // pending: the first commit tries again, and empties the frame log once it succeeds
    }
    m_changed.clear();
    // Also a frame log holding nothing whole: appending after a cut record would hide every later one.
    for (const fs::path& frame_log : frame_logs) {
        fs::remove(frame_log, error);
    }
    return true;
}

Settings::OpenResult Settings::check_table(const fs::path& file) {
    if (!exec(CREATE_TABLE)) {
        return failure(sqlite3_errcode(m_database), "create table", file);
    }
    bool has_table = false;
    return check_schema(file, has_table);
}

bool Settings::reopen_writable() {
    // Without CREATE: the file whose values were loaded must still be the one written.
    constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(m_file.c_str(), &m_database, flags, nullptr);
    const OpenResult result = code == SQLITE_OK ? prepare_database(m_file, false) : failure(code, "open", m_file);
    if (result.failure == OpenOutcome::OPENED) {
        m_mode = SettingsMode::WRITABLE;
        m_reopen_when_unlocked = false;
        log_item(LogItem::SETTINGS_WRITABLE_AGAIN,
                 "stored settings: " + m_file.string() + " is free again; the changes kept in memory are written");
        return true;
    }
    close_database();
    if (!result.locked) {
        m_reopen_when_unlocked = false;
        m_write_problem = result.reason;
        log_item(LogItem::SETTINGS_REOPEN_FAILED, "stored settings: cannot write " + m_file.string() + " (" +
                                                      result.reason + "); changes are kept in memory only this run");
    }
    return false;
}

Settings::OpenResult Settings::check_and_load(const fs::path& file, bool writable) {
    sqlite3_busy_timeout(m_database, BUSY_TIMEOUT_MS);
    const Statement check = prepare(m_database, "PRAGMA quick_check");
    if (!check) {
        return failure(sqlite3_errcode(m_database), "check", file);
    }
    const int code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) {
        return failure(code, "check", file);
    }
    if (const std::string verdict = column_text(check.get(), 0); verdict != "ok") {
        return {{OpenOutcome::FILE_DAMAGED, "check: " + first_finding(verdict)}, false};
    }
    if (writable && !exec(CREATE_TABLE)) {
        return failure(sqlite3_errcode(m_database), "create table", file);
    }
    bool has_table = false;
    if (OpenResult schema = check_schema(file, has_table); schema.failure != OpenOutcome::OPENED) {
        return schema;
    }
    return has_table ? load_all(file) : OpenResult{};
}

Settings::OpenResult Settings::check_schema(const fs::path& file, bool& has_table) {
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
    has_table = !columns.empty();
    if (!has_table) {
        return {};
    }
    if (columns != std::vector<std::string>{"key", "type", "value"} || !key_is_primary) {
        return {{OpenOutcome::FILE_DAMAGED, "the settings table has another layout"}, false};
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
        RowValue row = read_value(statement.get());
        std::string key = column_text(statement.get(), 0);
        if (row.value) {
            m_values.insert_or_assign(std::move(key), std::move(*row.value));
        } else {
            // One odd row must not cost the rest of the player's progress.
            m_refused.insert_or_assign(std::move(key), row.problem);
        }
    }
    if (code != SQLITE_DONE) {
        return failure(code, "read", file);
    }
    return {};
}

void Settings::warn_refused_rows(const fs::path& file) const {
    if (m_refused.empty()) {
        return;
    }
    std::string rows;
    for (const auto& [key, problem] : m_refused) {
        rows += (rows.empty() ? "\"" : ", \"") + key + "\" (" + problem + ")";
    }
    log_item(LogItem::SETTINGS_UNREADABLE_ROWS,
             "stored settings: " + file.string() +
                 " holds values this game cannot read, which read as absent: " + rows);
}

Settings::OpenResult Settings::failure(int code, std::string_view what, const fs::path& file) const {
    std::string reason =
        std::string(what) + ": " + (m_database != nullptr ? sqlite3_errmsg(m_database) : sqlite3_errstr(code));
    // Only SQLite's own verdict on the bytes condemns a file: a full disk, a read-only file or folder,
    // a lock or a failing read say nothing about them. And only a plain file is ever moved.
    const int primary = code & 0xff;
    const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    std::error_code error;
    const bool regular_file = fs::is_regular_file(file, error);
    return {{damaged && regular_file ? OpenOutcome::FILE_DAMAGED : OpenOutcome::UNAVAILABLE, std::move(reason)},
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
}

} // namespace engine
