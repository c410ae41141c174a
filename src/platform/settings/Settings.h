#pragma once
// The stored settings: a persistent key-value store of 32-bit integers, 32-bit floats and strings.
//
// Reads and writes work on an in-memory copy and never touch the disk. The frame loop calls `commit`
// at the end of every frame (and the app on a clean exit): when something changed since the last
// commit, every change is written to SQLite in one transaction (WAL, synchronous FULL), so a crash
// loses at most the writes of the unfinished frame and never corrupts the file.
// A file that cannot be opened or fails its integrity check is moved aside (kept for the player),
// one warning is logged, and the store starts empty.
// A read with another type than the one stored yields the default. Main thread only.
// The destructor commits what is still pending, so a clean exit keeps the last frame's writes.
// A file that is merely busy (another process holds its lock) is never moved aside: the store then
// lives in memory for this run. A failing commit warns once per run of failures, not every frame.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class SettingType { INTEGER, FLOAT, STRING };

/// One stored value with its type.
using SettingValue = std::variant<int32_t, float, std::string>;

class Settings {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

  public:
    /// Only `open` and `in_memory` make stores; the key keeps the constructor theirs.
    explicit Settings(ConstructionKey) {}
    /// Opens (or creates) the store in FILE. Never fails: a bad file is moved aside and a fresh one made;
    /// if even that cannot be written the store lives in memory only, with one warning.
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
    /// As set_int. A NaN cannot be stored: the call is ignored with one warning.
    void set_float(std::string_view key, float value);
    /// As set_int; any bytes (UTF-8 expected).
    void set_string(std::string_view key, std::string_view value);
    /// True when a value of any type is stored under KEY.
    [[nodiscard]] bool has_key(std::string_view key) const;
    /// Removes KEY; later reads yield their fallback. Absent keys are a no-op.
    void delete_key(std::string_view key);
    /// Deletes every key (the prefs tool's reset; the game never calls it).
    void delete_all();

    /// The type stored under KEY, if any.
    [[nodiscard]] std::optional<SettingType> type_of(std::string_view key) const;
    /// Every key with its value, sorted by key.
    [[nodiscard]] const std::map<std::string, SettingValue, std::less<>>& entries() const { return m_values; }

    /// Writes what changed since the last commit in one transaction. Returns false (one warning) on failure;
    /// the changes then stay pending for the next commit.
    bool commit();
    /// True when there are changes not yet committed.
    [[nodiscard]] bool has_pending_changes() const { return !m_changed.empty(); }
    /// The file behind the store (empty when in memory, also when opening fell back to memory).
    [[nodiscard]] const std::filesystem::path& file() const { return m_file; }

  private:
    /// How an attempt to open the file ended.
    enum class OpenOutcome { OPENED, FILE_UNUSABLE, UNAVAILABLE };
    struct OpenResult {
        OpenOutcome outcome = OpenOutcome::OPENED;
        std::string reason;
    };

    /// Opens FILE, moving it aside and starting fresh when it is unusable; falls back to memory.
    void open_file(const std::filesystem::path& file);
    /// One attempt: opens, checks and loads FILE; on failure leaves the store closed and empty.
    OpenResult open_database(const std::filesystem::path& file);
    /// Pragmas, integrity check, table, schema check, load, prepared statements.
    OpenResult prepare_database(const std::filesystem::path& file);
    /// Sorts a failed SQLite call: a bad file of ours, or a path or moment that cannot be used.
    OpenResult failure(int code, std::string_view what, const std::filesystem::path& file) const;
    /// Runs SQL without results; false on failure (the message stays in the connection).
    bool exec(const char* sql);
    /// Refuses a settings table of another layout (someone else's file, or a future one).
    OpenResult check_schema(const std::filesystem::path& file);
    /// Reads every row into memory; a row of no known type makes the file unusable.
    OpenResult load_all(const std::filesystem::path& file);
    /// One transaction with every pending change; on failure rolls back and gives the REASON.
    bool write_changes(std::string& reason);
    /// Upserts or deletes KEY with the kept prepared statements.
    bool write_one(const std::string& key);
    /// Finalizes the statements and closes the connection (a no-op when closed).
    void close_database();
    /// Holds VALUE and marks KEY changed, unless the same bits are stored already.
    void set_value(std::string_view key, SettingValue value);

    std::filesystem::path m_file;
    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    bool m_commit_failing = false;
    std::map<std::string, SettingValue, std::less<>> m_values;
    std::set<std::string, std::less<>> m_changed;
};

} // namespace engine
