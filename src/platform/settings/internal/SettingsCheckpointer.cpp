#include "platform/settings/internal/SettingsCheckpointer.h"

#include "platform/settings/internal/SettingsTable.h"

#include <sqlite3.h>
#include <string>
#include <system_error>

namespace engine {
namespace {

using namespace settings_table;

// Without CREATE: the worker only ever checkpoints the file the game opened.
sqlite3* open_worker_connection(const std::filesystem::path& file) {
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(connection);
        return nullptr;
    }
    // Its own commits must not checkpoint inside the game's lock, nor wait for a lock, nor fsync more than
    // the new log header. And a connection learns that the file is in WAL mode only by reading it: until
    // then it has no log to copy.
    sqlite3_wal_autocheckpoint(connection, 0);
    sqlite3_busy_timeout(connection, 0);
    if (sqlite3_exec(connection, "PRAGMA synchronous=NORMAL; PRAGMA schema_version", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(connection);
        return nullptr;
    }
    return connection;
}

bool exec(sqlite3* connection, const char* sql) {
    return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The game's own statements, for the changes it handed off.
class ChangeWriter {
  public:
    explicit ChangeWriter(sqlite3* connection) {
        sqlite3_prepare_v2(connection, UPSERT, -1, &m_upsert, nullptr);
        sqlite3_prepare_v2(connection, DELETE, -1, &m_delete, nullptr);
    }
    ~ChangeWriter() {
        sqlite3_finalize(m_upsert);
        sqlite3_finalize(m_delete);
    }
    ChangeWriter(const ChangeWriter&) = delete;
    ChangeWriter& operator=(const ChangeWriter&) = delete;

    bool write(const SettingsFrameLog::Change& change) {
        const auto& [key, value] = change;
        sqlite3_stmt* statement = value ? m_upsert : m_delete;
        if (statement == nullptr) {
            return false;
        }
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            bind(statement, *value);
        }
        const int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code == SQLITE_DONE;
    }

  private:
    static void bind(sqlite3_stmt* statement, const SettingValue& value) {
        if (const int32_t* integer = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(statement, 2, TYPE_CODE_INTEGER);
            sqlite3_bind_int(statement, 3, *integer);
        } else if (const float* real = std::get_if<float>(&value)) {
            sqlite3_bind_int(statement, 2, TYPE_CODE_FLOAT);
            sqlite3_bind_double(statement, 3, static_cast<double>(*real));
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_int(statement, 2, TYPE_CODE_STRING);
            sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }

    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
};

// Every handed-off frame, oldest first, in one transaction.
bool write_handed_off(sqlite3* connection, const std::vector<SettingsFrameLog::Changes>& frames) {
    if (!exec(connection, "BEGIN IMMEDIATE")) {
        return false;
    }
    bool written = true;
    {
        ChangeWriter writer(connection);
        for (const SettingsFrameLog::Changes& frame : frames) {
            for (const SettingsFrameLog::Change& change : frame) {
                written = written && writer.write(change);
            }
        }
    }
    if (written && exec(connection, "COMMIT")) {
        return true;
    }
    exec(connection, "ROLLBACK");
    return false;
}

} // namespace

SettingsCheckpointer::SettingsCheckpointer(std::filesystem::path file, bool stale_frame_log, uint64_t first_sequence)
    : m_file(std::move(file)), m_frame_log_stale(stale_frame_log),
      m_next_sequence(first_sequence), m_frame_logs{
                                           SettingsFrameLog(SettingsFrameLog::beside(m_file, 0), stale_frame_log),
                                           SettingsFrameLog(SettingsFrameLog::beside(m_file, 1), stale_frame_log)} {}

SettingsCheckpointer::~SettingsCheckpointer() {
    if (m_watched != nullptr) {
        sqlite3_wal_hook(m_watched, nullptr, nullptr);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    for (SettingsFrameLog& frame_log : m_frame_logs) {
        frame_log.remove_if_empty();
    }
}

void SettingsCheckpointer::watch(sqlite3* connection) {
    if (sqlite3_threadsafe() == 0) {
        return;
    }
    m_watched = connection;
    // Replaces SQLite's automatic checkpoint, which is itself a WAL hook.
    sqlite3_wal_hook(connection, &SettingsCheckpointer::after_commit, this);
    // Here rather than at the first request: starting a thread would cost that frame's commit.
    try {
        m_worker = std::thread(&SettingsCheckpointer::run, this);
    } catch (const std::system_error&) {
        m_no_worker = true;
    }
}

bool SettingsCheckpointer::hand_off_if_busy(const std::function<SettingsFrameLog::Changes()>& changes) {
    std::unique_lock lock(m_mutex);
    if (m_worker_busy) {
        SettingsFrameLog::Changes frame = changes();
        if (m_frame_logs[m_current].append(frame, m_next_sequence++)) {
            m_handed_off.push_back(std::move(frame));
            ++m_game_commits;
            return true;
        }
        // Without the frame log a killed process would lose the frame: wait for the worker instead.
        m_changed.wait(lock, [this] { return !m_worker_busy; });
    }
    if (m_frame_log_stale) {
        // The log is emptied after this write; a process killed in between replays it at its next open,
        // and its last record must then be what this write leaves in SQLite, not an older value.
        m_frame_logs[m_current].append(changes(), m_next_sequence++);
    }
    m_game_writing = true;
    return false;
}

void SettingsCheckpointer::end_write(bool written) {
    {
        const std::lock_guard lock(m_mutex);
        m_game_writing = false;
        // The game's write held every returned change (it takes them back before it writes).
        if (written && m_frame_log_stale && !m_has_returned) {
            m_frame_logs[0].clear();
            m_frame_logs[1].clear();
            m_frame_log_stale = false;
        }
    }
    m_changed.notify_all();
}

std::vector<std::string> SettingsCheckpointer::take_returned_keys() {
    if (!m_has_returned) {
        return {};
    }
    const std::lock_guard lock(m_mutex);
    m_has_returned = false;
    std::vector<std::string> keys;
    keys.swap(m_returned);
    return keys;
}

int SettingsCheckpointer::after_commit(void* self, sqlite3* connection, const char* database, int frames) {
    auto* checkpointer = static_cast<SettingsCheckpointer*>(self);
    checkpointer->note_uncopied_commit();
    if (frames < CHECKPOINT_AFTER_FRAMES) {
        return SQLITE_OK;
    }
    if (checkpointer->m_no_worker) {
        // No thread could be made: checkpoint here, as SQLite's own automatic checkpoint would.
        sqlite3_wal_checkpoint_v2(connection, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else {
        checkpointer->request_checkpoint();
    }
    return SQLITE_OK;
}

void SettingsCheckpointer::note_uncopied_commit() {
    ++m_game_commits;
    if (!m_uncopied.exchange(true)) {
        // Once per quiet spell. Through the lock, so that a worker about to sleep for good sees it.
        { const std::lock_guard lock(m_mutex); }
        m_wake.notify_one();
    }
}

void SettingsCheckpointer::wait_for_work(std::unique_lock<std::mutex>& lock) {
    while (!m_requested && !m_stopping) {
        if (!m_uncopied) {
            m_wake.wait(lock);
            continue;
        }
        const uint64_t seen = m_game_commits;
        if (m_wake.wait_for(lock, QUIET_SPELL) == std::cv_status::timeout && seen == m_game_commits) {
            return; // the game is quiet with commits still only in the log: copy them now
        }
    }
}

void SettingsCheckpointer::request_checkpoint() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_requested) {
            return;
        }
        m_requested = true;
    }
    m_wake.notify_one();
}

void SettingsCheckpointer::run() {
    sqlite3* connection = nullptr;
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            wait_for_work(lock);
            if (m_stopping) {
                break;
            }
            m_requested = false;
        }
        if (connection == nullptr) {
            connection = open_worker_connection(m_file);
        }
        if (connection == nullptr) {
            continue; // the next request tries again; the game's close copies the log in any case
        }
        take_log();
        checkpoint(connection);
        release_log(connection);
    }
    sqlite3_close_v2(connection);
}

void SettingsCheckpointer::take_log() {
    std::unique_lock lock(m_mutex);
    if (!m_frame_log_stale) {
        // Made here, off the main thread: the game's first hand-off would otherwise wait for the files'
        // creation. Only a stale frame log has the game touch them while it writes SQLite itself.
        lock.unlock();
        for (SettingsFrameLog& frame_log : m_frame_logs) {
            frame_log.make();
        }
        lock.lock();
    }
    m_changed.wait(lock, [this] { return !m_game_writing; });
    m_worker_busy = true;
    m_uncopied = false; // the checkpoint copies all the game committed, or says it did not
}

void SettingsCheckpointer::release_log(sqlite3* connection) {
    bool all_written = true;
    while (true) {
        std::vector<SettingsFrameLog::Changes> frames;
        SettingsFrameLog* to_empty = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            if (m_handed_off.empty()) {
                to_empty = all_written && !m_frame_log_stale ? next_frame_log_to_empty() : nullptr;
                if (to_empty == nullptr) {
                    m_frame_log_stale = m_frame_log_stale || !all_written;
                    m_worker_busy = false;
                    break;
                }
            } else {
                frames.swap(m_handed_off);
            }
        }
        if (to_empty != nullptr) {
            // Outside the lock: emptying a file can wait for the file system's journal, and the game must
            // not wait with it. It hands its frames to the other file meanwhile.
            all_written = to_empty->clear() && all_written;
            continue;
        }
        m_uncopied = true;
        if (connection == nullptr || !write_handed_off(connection, frames)) {
            all_written = false;
            const std::lock_guard lock(m_mutex);
            for (const SettingsFrameLog::Changes& frame : frames) {
                for (const SettingsFrameLog::Change& change : frame) {
                    m_returned.push_back(change.first);
                }
            }
            m_has_returned = true;
        }
    }
    m_changed.notify_all();
}

SettingsFrameLog* SettingsCheckpointer::next_frame_log_to_empty() {
    // SQLite holds every record now. The game gets the other file, so that it never appends to one being emptied.
    SettingsFrameLog& current = m_frame_logs[m_current];
    SettingsFrameLog& other = m_frame_logs[1 - m_current];
    if (current.holds_records()) {
        m_current = 1 - m_current;
        return &current;
    }
    return other.holds_records() ? &other : nullptr;
}

void SettingsCheckpointer::checkpoint(sqlite3*& connection) {
    int log_frames = 0;
    int copied_frames = 0;
    const int code =
        sqlite3_wal_checkpoint_v2(connection, "main", SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied_frames);
    const bool copied_all = code == SQLITE_OK && copied_frames == log_frames;
    if (!copied_all) {
        m_uncopied = true;
    }
    if (copied_all && log_frames > 0) {
        start_log_over(connection);
    } else if (code != SQLITE_OK && code != SQLITE_BUSY) {
        // A failing disk: start over with a fresh connection at the next request.
        sqlite3_close_v2(connection);
        connection = nullptr;
    }
}

void SettingsCheckpointer::start_log_over(sqlite3* connection) {
    sqlite3_stmt* read = nullptr;
    if (!exec(connection, "BEGIN IMMEDIATE")) {
        return; // someone else writes (the prefs tool): that write starts the log over instead
    }
    int version = -1;
    if (sqlite3_prepare_v2(connection, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW) {
        version = sqlite3_column_int(read, 0);
    }
    sqlite3_finalize(read);
    const std::string rewrite = "PRAGMA user_version = " + std::to_string(version);
    if (version < 0 || !exec(connection, rewrite.c_str()) || !exec(connection, "COMMIT")) {
        exec(connection, "ROLLBACK");
    }
}

} // namespace engine
