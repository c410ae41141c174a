#pragma once
// Copies the stored settings' write-ahead log back into the database file on a thread of its own, so that
// no frame's commit waits for the disk.
//
// The game's connection commits with synchronous NORMAL: a commit only appends to the log, which survives a
// killed process; the fsyncs happen at checkpoints. SQLite would run those inside a commit now and then (its
// automatic checkpoint), stalling that frame; `watch` replaces it with a WAL hook that, once the log holds
// `CHECKPOINT_AFTER_FRAMES` frames, wakes a worker (started on first need) that runs PASSIVE checkpoints on a
// connection of its own. A passive checkpoint never waits for the game's writes, nor they for it.
// Once a whole log is copied, the next write starts the log again from its beginning, and SQLite fsyncs
// the log's new header in that write (so that no frame of the old log can be replayed after a power cut).
// The worker makes that write itself (page 1 rewritten unchanged), so that this fsync too stays off the
// frame; the game's writes hold `hold_log` meanwhile, so a commit falling in that write waits for it
// rather than sleeping in SQLite's busy handler.
// Where SQLite is built without threads (the page) `watch` does nothing and SQLite's own checkpoint stays:
// the page's file system has no fsync to wait for.
// Main thread only. The destructor stops and joins the worker; close the watched connection after it (its
// close copies what is left).

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

class SettingsCheckpointer {
  public:
    /// Log frames (pages written) after which a commit asks for a checkpoint: SQLite's own default.
    static constexpr int CHECKPOINT_AFTER_FRAMES = 1000;

    /// Checkpoints FILE, once `watch` is given the game's connection to it.
    explicit SettingsCheckpointer(std::filesystem::path file) : m_file(std::move(file)) {}
    ~SettingsCheckpointer();
    SettingsCheckpointer(const SettingsCheckpointer&) = delete;
    SettingsCheckpointer& operator=(const SettingsCheckpointer&) = delete;

    /// Turns CONNECTION's automatic checkpoint off and asks this worker instead (a no-op without threads).
    /// CONNECTION must outlive this object.
    void watch(sqlite3* connection);
    /// Held by the game's connection around each write transaction: the worker's own write waits for it.
    [[nodiscard]] std::unique_lock<std::mutex> hold_log() { return std::unique_lock(m_log_mutex); }

  private:
    /// SQLite's WAL hook, called on the main thread after each commit with the log's length in frames.
    static int after_commit(void* self, sqlite3* connection, const char* database, int frames);
    /// Wakes the worker (starting it the first time); a request still pending is not repeated. Sets
    /// `m_no_worker` when no thread can be started.
    void request_checkpoint();
    /// The worker: one passive checkpoint per request, on its own connection, until stopped.
    void run();
    /// One passive checkpoint; when it copied the whole log, the write that starts it over.
    /// A connection that fails for another reason than a lock is closed (CONNECTION null) for a fresh one.
    void checkpoint(sqlite3*& connection);
    /// A write that changes nothing (the user version set to itself), made only to start the log over.
    void start_log_over(sqlite3* connection);

    std::filesystem::path m_file;
    sqlite3* m_watched = nullptr;
    std::mutex m_log_mutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false; ///< guarded by m_mutex
    bool m_stopping = false;  ///< guarded by m_mutex
    bool m_no_worker = false; ///< the system refused a thread: the game's connection checkpoints itself
    std::thread m_worker;
};

} // namespace engine
