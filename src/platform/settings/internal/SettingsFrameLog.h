#pragma once
// Small files beside the stored settings that keep the changes of frames whose commit found SQLite busy
// with the store's own worker (copying the log back, starting it over: fsyncs that take milliseconds).
// Such a frame does not wait: its changes reach this file with one write(), which a killed process keeps
// as surely as SQLite's own log, and the worker writes them into SQLite before it lets the game write
// again, then empties the file. The next open writes whatever it still holds (the process was killed
// before the worker got to it) into SQLite.
// Each record is checked on reading: a record cut short (a power cut during its write) and everything
// after it is left out. Main thread writes, the worker empties; the checkpointer orders the two.

#include "platform/settings/Settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SettingsFrameLog {
  public:
    /// One key's change: its new value, or none when it was deleted.
    using Change = std::pair<std::string, std::optional<SettingValue>>;
    using Changes = std::vector<Change>;

    /// One frame's changes, numbered in the order they were handed over.
    struct Record {
        uint64_t sequence = 0;
        Changes changes;
    };
    /// The two files kept beside the database file DATABASE (INDEX 0 or 1): the game appends to one while
    /// the worker empties the other.
    static std::filesystem::path beside(const std::filesystem::path& database, int index);
    /// Every sound record of FILE, in the order written (none when there is no file).
    static std::vector<Record> read(const std::filesystem::path& file);

    /// Appends to FILE, which is made on the first append. HOLDS_RECORDS: FILE may hold records already
    /// (ones the open could not write yet), which `clear` then empties too.
    SettingsFrameLog(std::filesystem::path file, bool holds_records)
        : m_file(std::move(file)), m_holds_records(holds_records) {}
    ~SettingsFrameLog();
    SettingsFrameLog(const SettingsFrameLog&) = delete;
    SettingsFrameLog& operator=(const SettingsFrameLog&) = delete;

    /// Makes (or opens) the file ahead of the first append, which then costs one write() only; false on failure.
    bool make();
    /// Closes and removes the file when it holds no record (a clean close).
    void remove_if_empty();
    /// One record holding CHANGES as number SEQUENCE, with one write(); false when the file cannot be made
    /// or written.
    bool append(const Changes& changes, uint64_t sequence);
    /// True when records may be in the file.
    [[nodiscard]] bool holds_records() const { return m_holds_records; }
    /// Empties the file once every record in it is in SQLite (a no-op when nothing was appended); false
    /// when it still holds records.
    bool clear();

  private:
    std::filesystem::path m_file;
    int m_descriptor = -1;
    size_t m_size = 0; ///< bytes of whole records in the file
    bool m_holds_records = false;
};

} // namespace engine
