#pragma once
// The stored settings: a persistent key-value store of 32-bit integers, 32-bit floats and strings.
//
// Reads and writes work on an in-memory copy and never touch the disk. The frame loop calls `commit`
// at the end of every frame (and the app on a clean exit): when something changed since the last
// commit, every change is written to SQLite in one transaction (WAL, synchronous NORMAL), so a killed
// process loses at most the writes of the unfinished frame and nothing ever corrupts the file. A commit
// waits for no disk and no lock: a worker thread of the store's own copies the log back into the file, with
// the fsyncs, and a commit falling in that copy hands its changes to the worker through a frame log beside
// the file (one write(); the next open writes what a killed process left there). So a power cut can cost
// the commits not yet copied (about a second's worth when the game pauses, or the system's last flush of
// its cache), but never damages the file. The destructor joins the worker.
// Only a damaged file (SQLite cannot read it as a database, or it fails its integrity check) or a
// database of another layout is moved aside (kept for the player); one warning says where, and the
// store starts empty. A healthy file that cannot be written now (a full disk, a read-only file or
// folder, another process holding its lock) is never moved: its values are loaded read-only, one
// warning is logged, and changes live in memory for this run (mode READ_ONLY). Only a lock passes: a
// store that a lock kept read-only keeps its changes pending, and each commit tries the file again
// (without waiting for the lock), so the first commit after the lock is gone writes them. A row this store
// cannot read (an infinite float, an unknown type) reads as absent, with one warning naming its key;
// the rest of the file loads. A read with another type than the one stored yields the default.
// Main thread only. The destructor commits what is still pending, so a clean exit keeps the last
// frame's writes. A failing commit warns once per run of failures, not every frame.

#include "platform/base/Outcome.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsCheckpointer;

enum class SettingType { INTEGER, FLOAT, STRING };

/// Where a store's changes go.
enum class SettingsMode {
    WRITABLE,  ///< open on its file: commits write it
    READ_ONLY, ///< loaded from its file, which cannot be written now: changes stay in memory this run
    MEMORY,    ///< nothing on disk (in_memory, or a file that could not even be read): starts empty
};

/// One stored value with its type.
using SettingValue = std::variant<int32_t, float, std::string>;

class Settings {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

  public:
    /// Only `open` and `in_memory` make stores; the key keeps the constructor theirs.
    explicit Settings(ConstructionKey);
    /// Opens (or creates) the store in FILE. Never fails: a damaged file is moved aside and a fresh one made;
    /// a file that cannot be written is read (READ_ONLY); if even that fails the store lives in memory only.
    static std::unique_ptr<Settings> open(const std::filesystem::path& file);
    /// A store that is never written to disk (tests, tools).
    static std::unique_ptr<Settings> in_memory();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// The stored integer, or FALLBACK when absent or stored with another type.
    [[nodiscard]] int32_t get_int(std::string_view key, int32_t fallback = 0) const;
    /// The stored float, or FALLBACK when absent or stored with another type.
    [[nodiscard]] float get_float(std::string_view key, float fallback = 0.0f) const;
    /// The stored string, or FALLBACK when absent or stored with another type.
    [[nodiscard]] std::string get_string(std::string_view key, std::string_view fallback = "") const;
    /// Holds VALUE under KEY at once; the disk sees it at the next commit.
    void set_int(std::string_view key, int32_t value);
    /// As set_int. A NaN or an infinity cannot be stored: the call is ignored with one warning.
    void set_float(std::string_view key, float value);
    /// As set_int; any bytes (UTF-8 expected).
    void set_string(std::string_view key, std::string_view value);
    /// True when a value of any type is stored under KEY.
    [[nodiscard]] bool has_key(std::string_view key) const;
    /// Removes KEY (also a row that could not be read); later reads yield their fallback. Absent keys are a no-op.
    void delete_key(std::string_view key);
    /// Deletes every key, unreadable rows too (the prefs tool's reset; the game never calls it).
    void delete_all();

    /// The type stored under KEY, if any.
    [[nodiscard]] std::optional<SettingType> type_of(std::string_view key) const;
    /// Every key with its value, sorted by key.
    [[nodiscard]] const std::map<std::string, SettingValue, std::less<>>& entries() const { return m_values; }

    /// Writes what changed since the last commit in one transaction. Returns false (one warning) on failure;
    /// the changes then stay pending for the next commit. A store that a lock kept read-only first tries
    /// to open its file for writing: false while it is still locked. Otherwise outside WRITABLE mode the
    /// changes stay in memory only (`unsaved_changes` counts them) and it returns true.
    bool commit();
    /// True when there are changes the next commit would try to write.
    [[nodiscard]] bool has_pending_changes() const { return !m_changed.empty(); }
    /// How many keys changed this run that a store `open` made has not written to its file: pending, or
    /// kept in memory because the file cannot be written. Always 0 for an `in_memory` store.
    [[nodiscard]] size_t unsaved_changes() const;
    /// Why the file does not hold them: the last failed commit's reason, or why the file could not be
    /// opened for writing (empty when nothing failed).
    [[nodiscard]] const std::string& write_problem() const { return m_write_problem; }
    /// The file whose values the store holds (empty in MEMORY mode).
    [[nodiscard]] const std::filesystem::path& file() const { return m_file; }
    /// Whether commits reach the file.
    [[nodiscard]] SettingsMode mode() const { return m_mode; }
    /// Where `open` moved a damaged file (empty when it moved none).
    [[nodiscard]] const std::filesystem::path& moved_aside() const { return m_moved_aside; }

  private:
    /// How an attempt to open the file ended.
    enum class OpenOutcome { OPENED, FILE_DAMAGED, UNAVAILABLE };
    struct OpenResult : Outcome<OpenOutcome> {
        bool locked = false; ///< another connection held a lock the attempt needed
    };

    /// Opens FILE writable; else reads it; moves it aside and starts fresh only when it is damaged.
    void open_file(const std::filesystem::path& file);
    /// Moves the damaged FILE aside and opens a fresh one there (or stays in memory), with one warning.
    void replace_damaged(const std::filesystem::path& file, const std::string& reason);
    /// One writable attempt: opens, checks and loads FILE; on failure leaves the store closed and empty.
    OpenResult open_writable(const std::filesystem::path& file);
    /// Loads FILE without writing anything to it, then closes it; on failure leaves the store empty.
    OpenResult open_read_only(const std::filesystem::path& file);
    /// Opens NAME (FILE, or a URI for it) with FLAGS, checks and loads it, and closes it again.
    OpenResult read_database(const std::filesystem::path& file, const std::string& name, int flags);
    /// Read-only check, pragmas, then `check_and_load` (or, without LOAD_VALUES, only the table and its
    /// layout), then the prepared statements.
    OpenResult prepare_database(const std::filesystem::path& file, bool load_values = true);
    /// Makes the settings table if there is none and checks its layout, loading nothing.
    OpenResult check_table(const std::filesystem::path& file);
    /// For a store that a lock kept read-only: opens the file for writing again, keeping the values in
    /// memory; true when it is WRITABLE now. Stops trying (one warning) on a failure that is not a lock.
    bool reopen_writable();
    /// Integrity check, table (made only when WRITABLE), schema check, load.
    OpenResult check_and_load(const std::filesystem::path& file, bool writable);
    /// Sorts a failed SQLite call: a damaged file of ours, or a file that cannot be used right now.
    OpenResult failure(int code, std::string_view what, const std::filesystem::path& file) const;
    /// Runs SQL without results; false on failure (the message stays in the connection).
    bool exec(const char* sql);
    /// Refuses a settings table of another layout (someone else's file, or a future one). HAS_TABLE
    /// tells whether there is a settings table at all (a read-only file may have none yet).
    OpenResult check_schema(const std::filesystem::path& file, bool& has_table);
    /// Reads every row into memory; a row this store cannot read is left out and its key kept in m_refused.
    OpenResult load_all(const std::filesystem::path& file);
    /// One warning naming the rows `load_all` left out (none when it left out none).
    void warn_refused_rows(const std::filesystem::path& file) const;
    /// Every pending change with its value (none for a deleted key), for the frame log.
    [[nodiscard]] std::vector<std::pair<std::string, std::optional<SettingValue>>> pending_changes() const;
    /// Applies what the frame log beside FILE holds (frames a killed process had not written into SQLite);
    /// when WRITABLE, writes them and removes the frame log. False when they are still to be written.
    /// LAST_SEQUENCE: the highest record number seen.
    bool replay_frame_log(const std::filesystem::path& file, bool writable, uint64_t& last_sequence);
    /// One transaction with every pending change; on failure rolls back and gives the REASON.
    bool write_changes(std::string& reason);
    /// Upserts or deletes KEY with the kept prepared statements.
    bool write_one(const std::string& key);
    /// Joins the checkpoint worker, finalizes the statements and closes the connection (a no-op when closed).
    void close_database();
    /// Holds VALUE and marks KEY changed, unless the same bits are stored already.
    void set_value(std::string_view key, SettingValue value);

    std::filesystem::path m_file;
    std::filesystem::path m_moved_aside;
    SettingsMode m_mode = SettingsMode::MEMORY;
    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_begin = nullptr;  ///< prepared once: parsing costs a frame's commit more than its writes
    sqlite3_stmt* m_finish = nullptr; ///< the COMMIT
    bool m_commit_failing = false;
    bool m_reopen_when_unlocked = false; ///< a lock kept the file read-only at open
    bool m_from_file = false;            ///< made by `open`: its changes are meant for a file
    std::string m_write_problem;
    std::map<std::string, SettingValue, std::less<>> m_values;
    std::set<std::string, std::less<>> m_changed;
    /// Keys whose changes a commit could not write and never will this run (the file cannot be written).
    std::set<std::string, std::less<>> m_kept_in_memory;
    /// Keys of rows on disk that could not be read, with why; they read as absent until written or deleted.
    std::map<std::string, std::string, std::less<>> m_refused;
    /// Copies the log back off the main thread while the store is WRITABLE.
    std::unique_ptr<SettingsCheckpointer> m_checkpointer;
};

} // namespace engine
