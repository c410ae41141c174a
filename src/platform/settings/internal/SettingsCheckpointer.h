#pragma once
// Copies the stored settings' write-ahead log back into the database file on a thread of its own, so that
// no frame's commit waits for the disk.
//
// The game's connection commits with synchronous NORMAL: a commit only appends to the log, which survives a
// killed process; the fsyncs happen at checkpoints. SQLite would run those inside a commit now and then (its
// automatic checkpoint), stalling that frame; `watch` replaces it with a WAL hook that, once the log holds
// `CHECKPOINT_AFTER_FRAMES` frames, wakes a worker (started by `watch`) that runs a PASSIVE checkpoint on a
// connection of its own; so does a quiet spell of the game with commits still only in the log, so that a
// power cut costs little play. Once a whole log is copied, the next write starts the log again from its beginning,
// and SQLite fsyncs the log's new header in that write (so that no frame of the old log can be replayed
// after a power cut). The worker makes that write itself (page 1 rewritten unchanged).
// Both fsyncs would stall a game's commit falling in them (the checkpoint's if the game's write started the
// log over, the header's behind SQLite's write lock), so the game never writes SQLite while the worker
// works: `hand_off_if_busy` puts that frame's changes into the frame log (one write(), kept by a killed
// process) and hands them to the worker, which writes them into SQLite, in order, before it lets the game
// write again, and then empties the frame log. The game waits for nothing but a few locked instructions.
// Where SQLite is built without threads (the page) `watch` does nothing and SQLite's own checkpoint stays:
// the page's file system has no fsync to wait for.
// Main thread only. The destructor stops and joins the worker, after it wrote what it was handed; close the
// watched connection after it (its close copies what is left).

#include "platform/settings/internal/SettingsFrameLog.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace engine {

class SettingsCheckpointer {
  public:
    /// Log frames (pages written) after which a commit asks for a checkpoint: SQLite's own default.
    static constexpr int CHECKPOINT_AFTER_FRAMES = 1000;
    /// How long the game commits nothing before the worker copies what the log holds anyway, so that a
    /// power cut costs at most about this much of play (or the last `CHECKPOINT_AFTER_FRAMES` frames).
    static constexpr std::chrono::milliseconds QUIET_SPELL{1000};

    /// Checkpoints FILE, once `watch` is given the game's connection to it. STALE_FRAME_LOG: the frame log
    /// beside FILE holds records the open could not write; the next game write that succeeds empties it.
    /// FIRST_SEQUENCE numbers the first frame handed off (after those a stale frame log holds).
    SettingsCheckpointer(std::filesystem::path file, bool stale_frame_log, uint64_t first_sequence);
    ~SettingsCheckpointer();
    SettingsCheckpointer(const SettingsCheckpointer&) = delete;
    SettingsCheckpointer& operator=(const SettingsCheckpointer&) = delete;

    /// Turns CONNECTION's automatic checkpoint off and starts the worker instead (a no-op without threads).
    /// CONNECTION must outlive this object.
    void watch(sqlite3* connection);
    /// Before the game writes: true when the worker works on the log now, and the changes CHANGES gives are
    /// then in the frame log and handed to it (the game must not write them). False: the game writes now,
    /// and calls `end_write` after.
    bool hand_off_if_busy(const std::function<SettingsFrameLog::Changes()>& changes);
    /// After the game's write; WRITTEN when it committed.
    void end_write(bool written);
    /// Keys of handed-off changes the worker could not write (a lock, a failing disk): the game writes them.
    std::vector<std::string> take_returned_keys();

  private:
    /// SQLite's WAL hook, called on the main thread after each commit with the log's length in frames.
    static int after_commit(void* self, sqlite3* connection, const char* database, int frames);
    /// Counts a game commit, and wakes the worker when it is the first one the log holds uncopied.
    void note_uncopied_commit();
    /// The worker's sleep: until a request or the stop, or until the game has been quiet for `QUIET_SPELL`
    /// while the log holds commits the file does not.
    void wait_for_work(std::unique_lock<std::mutex>& lock);
    /// Wakes the worker; a request still pending is not repeated.
    void request_checkpoint();
    /// The worker: one passive checkpoint per request, on its own connection, until stopped.
    void run();
    /// Waits for the game's write to end, then keeps the game off SQLite.
    void take_log();
    /// Writes what the game handed over meanwhile, empties the frame log, and lets the game write again.
    void release_log(sqlite3* connection);
    /// With m_mutex held and nothing left to write: a frame log holding records, which the game no longer
    /// appends to (null when both are empty).
    SettingsFrameLog* next_frame_log_to_empty();
    /// One passive checkpoint; when it copied the whole log, the write that starts it over.
    /// A connection that fails for another reason than a lock is closed (CONNECTION null) for a fresh one.
    void checkpoint(sqlite3*& connection);
    /// A write that changes nothing (the user version set to itself), made only to start the log over.
    void start_log_over(sqlite3* connection);

    std::filesystem::path m_file;
    sqlite3* m_watched = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;    ///< the worker: a request, or the stop
    std::condition_variable m_changed; ///< the log's owner changed
    bool m_requested = false;          ///< guarded by m_mutex
    bool m_stopping = false;           ///< guarded by m_mutex
    bool m_game_writing = false;       ///< guarded by m_mutex
    bool m_worker_busy = false;        ///< guarded by m_mutex: the game hands its changes off
    bool m_frame_log_stale = false;    ///< guarded by m_mutex: it holds records of changes returned or left
    std::vector<SettingsFrameLog::Changes> m_handed_off; ///< guarded by m_mutex
    std::vector<std::string> m_returned;                 ///< guarded by m_mutex
    std::atomic<bool> m_has_returned = false;
    std::atomic<uint64_t> m_game_commits = 0; ///< for telling a quiet spell
    std::atomic<bool> m_uncopied = false;     ///< the log may hold commits the file does not
    uint64_t m_next_sequence = 1;             ///< guarded by m_mutex
    /// The game appends to m_frame_logs[m_current] (guarded by m_mutex); the worker empties the other.
    std::array<SettingsFrameLog, 2> m_frame_logs;
    int m_current = 0;
    bool m_no_worker = false; ///< the system refused a thread: the game's connection checkpoints itself
    std::thread m_worker;
};

} // namespace engine
