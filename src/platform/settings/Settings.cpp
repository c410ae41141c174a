/*
 * Keeps settings in a map in memory and writes the changed ones to SQLite on commit. Setters and
 * deletes alter m_values at once and put the key in m_changed; a changed key with no value left
 * means its row is to be deleted. A commit then either hands the changes to the checkpointer or
 * writes them in one transaction through the prepared statements. m_changed is emptied once the
 * changes are written, handed over or, without a database, given up for the file, and a failed
 * write leaves it whole for the next try.
 */
#include "platform/settings/Settings.h"

#include "platform/base/Log.h"
#include "platform/base/StdCompat.h" // std::bit_cast
#include "platform/settings/internal/SettingsCheckpointer.h"
#include "platform/settings/internal/SettingsTable.h"

#include <cmath>
#include <sqlite3.h>

namespace engine {
namespace {

using namespace settings_table;

// Floats compare by bits, so that writing -0.0 over 0.0 is a change.
bool same_value(const SettingValue& stored, const SettingValue& value) {
    // Different types are always a change, and the check also keeps the std::get below from
    // throwing.
    if (stored.index() != value.index()) {
        return false;
    }
    if (const float* stored_float = std::get_if<float>(&stored)) {
        return std::bit_cast<uint32_t>(*stored_float) == std::bit_cast<uint32_t>(std::get<float>(value));
    }
    return stored == value;
}

// Fills parameters 2 and 3, the type code and the value; write_one binds the key as parameter 1. A
// float widens to double without loss, so it reads back with the same value.
int bind_value(sqlite3_stmt* statement, const SettingValue& value) {
    if (const int32_t* integer = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(statement, 2, TYPE_CODE_INTEGER);
        return sqlite3_bind_int(statement, 3, *integer);
    }
    if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_int(statement, 2, TYPE_CODE_FLOAT);
        return sqlite3_bind_double(statement, 3, static_cast<double>(*real));
    }
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_int(statement, 2, TYPE_CODE_STRING);
    // SQLite does not copy static text, so the value must stay unchanged until step_once clears
    // the bindings.
    return sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs a bound statement once and leaves it ready for the next use.
bool step_once(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE;
}

} // namespace

// Here, where the checkpointer is a complete type.
Settings::Settings(ConstructionKey) {}

std::unique_ptr<Settings> Settings::open(const std::filesystem::path& file) {
    auto store = std::make_unique<Settings>(ConstructionKey{});
    // Set before opening, so that if the file cannot be used its changes still count as unsaved.
    store->m_from_file = true;
    store->open_file(file);
    return store;
}

std::unique_ptr<Settings> Settings::in_memory() {
    return std::make_unique<Settings>(ConstructionKey{});
}

Settings::~Settings() {
    // The commit needs the connection and its statements, so it must come before the close.
    commit();
    close_database();
}

int32_t Settings::get_int(std::string_view key, int32_t fallback) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return fallback;
    }
    const int32_t* value = std::get_if<int32_t>(&found->second);
    return value != nullptr ? *value : fallback;
}

float Settings::get_float(std::string_view key, float fallback) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return fallback;
    }
    const float* value = std::get_if<float>(&found->second);
    return value != nullptr ? *value : fallback;
}

std::string Settings::get_string(std::string_view key, std::string_view fallback) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::string(fallback);
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : std::string(fallback);
}

void Settings::set_int(std::string_view key, int32_t value) {
    set_value(key, value);
}

void Settings::set_float(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // SQLite would store a NaN as NULL, which no later launch could read back; and loading refuses an
        // infinity, so storing one would only lose it at the next launch.
        log_item(LogItem::SETTINGS_NON_FINITE_FLOAT,
                 "stored settings: ignored a float that is not finite written to \"" + std::string(key) + "\"");
        return;
    }
    set_value(key, value);
}

void Settings::set_string(std::string_view key, std::string_view value) {
    set_value(key, std::string(value));
}

// Keys in m_refused do not count: a key can be absent here while its unreadable row is still on
// disk.
bool Settings::has_key(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void Settings::delete_key(std::string_view key) {
    if (const auto found = m_values.find(key); found != m_values.end()) {
        // The key is copied into m_changed before the erase destroys the string it comes from.
        // With no value left in m_values, the next commit deletes the row.
        m_changed.insert(found->first);
        m_values.erase(found);
    } else if (const auto refused = m_refused.find(key); refused != m_refused.end()) {
        m_changed.insert(refused->first);
        m_refused.erase(refused);
    }
}

void Settings::delete_all() {
    for (const auto& [key, value] : m_values) {
        m_changed.insert(key);
    }
    // Unreadable rows have no entry in m_values, so they must be marked here or they would stay in
    // the file.
    for (const auto& [key, problem] : m_refused) {
        m_changed.insert(key);
    }
    m_values.clear();
    m_refused.clear();
}

std::optional<SettingType> Settings::type_of(std::string_view key) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    // Relies on SettingType listing its types in the order of the variant's alternatives: int32_t
    // is 0, float 1, string 2. Change both together.
    return static_cast<SettingType>(found->second.index());
}

void Settings::set_value(std::string_view key, SettingValue value) {
    auto found = m_values.find(key);
    if (found == m_values.end()) {
        found = m_values.emplace(std::string(key), std::move(value)).first;
        // The upsert replaces an unreadable row under the same key.
        m_refused.erase(found->first);
    } else if (same_value(found->second, value)) {
        // Rewriting what is stored already (a setting echoed every frame) costs no commit.
        return;
    } else {
        found->second = std::move(value);
    }
    // A key set several times between commits is one entry, so writing 1, 2 and then 3 costs a
    // single upsert of 3.
    if (m_changed.find(key) == m_changed.end()) {
        m_changed.insert(found->first);
    }
}

bool Settings::commit() {
    if (m_checkpointer != nullptr) {
        // Keys given back by the checkpointer count as changed again. This comes before the empty
        // check, so they are written even when nothing else changed, with the values held now.
        for (std::string& key : m_checkpointer->take_returned_keys()) {
            m_changed.insert(std::move(key));
        }
    }
    if (m_changed.empty()) {
        return true;
    }
    // The flag is tested again because reopen_writable clears it when it gives up for a reason
    // other than a lock. The commit then goes on and keeps the changes in memory.
    if (m_reopen_when_unlocked && !reopen_writable() && m_reopen_when_unlocked) {
        return false; // still locked: the changes stay pending for the next try
    }
    if (m_database == nullptr) {
        // These changes will not reach the file, so their keys are remembered for unsaved_changes.
        // A store made by in_memory has no file to miss them.
        if (m_from_file) {
            m_kept_in_memory.insert(m_changed.begin(), m_changed.end());
        }
        m_changed.clear();
        return true;
    }
    if (m_checkpointer != nullptr && m_checkpointer->hand_off_if_busy([this] { return pending_changes(); })) {
        // In the frame log now, and the worker writes them into SQLite before the next write of ours.
        m_changed.clear();
        return true;
    }
    std::string reason;
    const bool written = write_changes(reason);
    if (m_checkpointer != nullptr) {
        // Called after success and failure alike, so that the checkpointer learns how each direct
        // write ended.
        m_checkpointer->end_write(written);
    }
    if (!written) {
        // Logs the first failure of a run; the flag stays set until a write succeeds, so a fault
        // lasting 60 frames gives one warning.
        if (!m_commit_failing) {
            log_item(LogItem::SETTINGS_COMMIT_FAILED, "stored settings: could not write " + m_file.string() + " (" +
                                                          reason + "); the changes stay pending");
        }
        m_commit_failing = true;
        m_write_problem = reason;
        return false;
    }
    m_changed.clear();
    m_commit_failing = false;
    m_write_problem.clear();
    return true;
}

size_t Settings::unsaved_changes() const {
    if (!m_from_file) {
        return 0;
    }
    // Counts the union of both sets, since a key kept in memory may have changed again. With a and
    // b kept and b and c pending, the result is 2 + 1 = 3.
    size_t count = m_kept_in_memory.size();
    for (const std::string& key : m_changed) {
        count += m_kept_in_memory.contains(key) ? 0 : 1;
    }
    return count;
}

SettingsFrameLog::Changes Settings::pending_changes() const {
    SettingsFrameLog::Changes changes;
    changes.reserve(m_changed.size());
    for (const std::string& key : m_changed) {
        const auto found = m_values.find(key);
        // An empty optional stands for a deleted key.
        changes.emplace_back(key, found == m_values.end() ? std::nullopt : std::optional(found->second));
    }
    return changes;
}

bool Settings::write_changes(std::string& reason) {
    // If BEGIN fails there is no transaction of ours to undo, so this returns without a rollback.
    if (!step_once(m_begin)) {
        reason = sqlite3_errmsg(m_database);
        return false;
    }
    bool written = true;
    for (const std::string& key : m_changed) {
        if (!write_one(key)) {
            written = false;
            // Stops at the first failure, so the connection's message still describes it when the
            // reason is read below.
            break;
        }
    }
    if (written && step_once(m_finish)) {
        return true;
    }
    // Read before the rollback, which would replace the connection's message with its own result.
    reason = sqlite3_errmsg(m_database);
    // Zero means a transaction is still open. SQLite rolls back by itself on some errors, such as
    // a full disk, and another ROLLBACK would then fail.
    if (sqlite3_get_autocommit(m_database) == 0) {
        sqlite3_exec(m_database, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return false;
}

bool Settings::write_one(const std::string& key) {
    const auto found = m_values.find(key);
    // The key's presence in m_values decides between the two statements; both take the key as
    // parameter 1.
    sqlite3_stmt* statement = found == m_values.end() ? m_delete : m_upsert;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (found != m_values.end()) {
        bind_value(statement, found->second);
    }
    return step_once(statement);
}

bool Settings::exec(const char* sql) {
    return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Settings::close_database() {
    // The worker first: the game's connection is then the last one, and its close copies the rest of the log.
    m_checkpointer.reset();
    // Finalizing a null statement does nothing, so this also works on a store that never opened a
    // database or has closed it.
    for (sqlite3_stmt** statement : {&m_upsert, &m_delete, &m_begin, &m_finish}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    // The statements must be finalized by now: sqlite3_close_v2 puts off the real close while any
    // remain.
    sqlite3_close_v2(m_database);
    m_database = nullptr;
}

} // namespace engine
