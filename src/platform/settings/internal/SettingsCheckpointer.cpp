#include "platform/settings/internal/SettingsCheckpointer.h"

#include <sqlite3.h>
#include <string>
#include <system_error>

namespace engine {
namespace {

// Without CREATE: the worker only ever checkpoints the file the game opened.
sqlite3* open_worker_connection(const std::filesystem::path& file) {
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(connection);
        return nullptr;
    }
    // Its own commits (only `start_log_over`) must not checkpoint inside the game's lock, nor wait for a lock,
    // nor fsync more than the new log header. And a connection learns that the file is in WAL mode only by
    // reading it: until then it has no log to copy.
    sqlite3_wal_autocheckpoint(connection, 0);
    sqlite3_busy_timeout(connection, 0);
    if (sqlite3_exec(connection, "PRAGMA synchronous=NORMAL; PRAGMA schema_version", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(connection);
        return nullptr;
    }
    return connection;
}

} // namespace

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
}

void SettingsCheckpointer::watch(sqlite3* connection) {
    if (sqlite3_threadsafe() == 0) {
        return;
    }
    m_watched = connection;
    // Replaces SQLite's automatic checkpoint, which is itself a WAL hook.
    sqlite3_wal_hook(connection, &SettingsCheckpointer::after_commit, this);
}

int SettingsCheckpointer::after_commit(void* self, sqlite3* connection, const char* database, int frames) {
    if (frames < CHECKPOINT_AFTER_FRAMES) {
        return SQLITE_OK;
    }
    auto* checkpointer = static_cast<SettingsCheckpointer*>(self);
    if (!checkpointer->m_no_worker) {
        checkpointer->request_checkpoint();
    }
    if (checkpointer->m_no_worker) {
        // No thread could be made: checkpoint here, as SQLite's own automatic checkpoint would.
        sqlite3_wal_checkpoint_v2(connection, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return SQLITE_OK;
}

void SettingsCheckpointer::request_checkpoint() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_requested) {
            return;
        }
        m_requested = true;
    }
    if (m_worker.joinable()) {
        m_wake.notify_one();
        return;
    }
    try {
        m_worker = std::thread(&SettingsCheckpointer::run, this);
    } catch (const std::system_error&) {
        // Nothing may unwind through SQLite, which called this.
        m_no_worker = true;
    }
}

void SettingsCheckpointer::run() {
    sqlite3* connection = nullptr;
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_requested || m_stopping; });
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
        checkpoint(connection);
    }
    sqlite3_close_v2(connection);
}

void SettingsCheckpointer::checkpoint(sqlite3*& connection) {
    int log_frames = 0;
    int copied_frames = 0;
    const int code =
        sqlite3_wal_checkpoint_v2(connection, "main", SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied_frames);
    if (code == SQLITE_OK && log_frames > 0 && copied_frames == log_frames) {
        start_log_over(connection);
    } else if (code != SQLITE_OK && code != SQLITE_BUSY) {
        // A failing disk: start over with a fresh connection at the next request.
        sqlite3_close_v2(connection);
        connection = nullptr;
    }
}

void SettingsCheckpointer::start_log_over(sqlite3* connection) {
    const std::lock_guard lock(m_log_mutex);
    sqlite3_stmt* read = nullptr;
    if (sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return; // someone else writes (the prefs tool): that write starts the log over instead
    }
    int version = -1;
    if (sqlite3_prepare_v2(connection, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW) {
        version = sqlite3_column_int(read, 0);
    }
    sqlite3_finalize(read);
    const std::string rewrite = "PRAGMA user_version = " + std::to_string(version);
    if (version < 0 || sqlite3_exec(connection, rewrite.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

} // namespace engine
