#pragma once
// The engine log: one line per entry, with a level, to standard error and to a file in the data folder.
// The file is bounded: one file of at most `LOG_FILE_MAX_BYTES` and the one before it.
//
// Game code writes its own lines exactly as the game defines them; the log adds only a level prefix.
// The engine writes numbered items (LogItem.h) instead, so a line also carries its item.
// Tests capture entries with `LogCapture` to check which line fired and how often.
// The log is process-wide and used on the main thread; posting from other threads goes through the
// main-thread queue.

#include "platform/base/LogItem.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LogEntry {
    LogLevel level;
    std::string text;
    LogItem item = LogItem::NONE; ///< the engine item the line is, or NONE for the game's own lines
};

/// Writes one line at the level. Never throws.
void log(LogLevel level, std::string_view text);
inline void log_info(std::string_view text) {
    log(LogLevel::INFO, text);
}
inline void log_warning(std::string_view text) {
    log(LogLevel::WARNING, text);
}
inline void log_error(std::string_view text) {
    log(LogLevel::ERROR, text);
}
/// Writes one engine item at its level: "[level] [#N NAME] TEXT". Never throws.
void log_item(LogItem item, std::string_view text);
/// Our own misuse of an engine call (a call made while it is locked, say): stops a debug build at an
/// assert after writing ITEM; a release build writes ITEM and the caller refuses the call.
void log_misuse(LogItem item, std::string_view text);

/// The most bytes a log file holds: past it the file is moved aside to `<name>.1` (replacing an older one)
/// and a new one begins, so the log keeps at most twice this on a device.
inline constexpr std::uintmax_t LOG_FILE_MAX_BYTES = 1024 * 1024;

/// Also appends every later line to FILE (created with its folders); a FILE already over
/// `LOG_FILE_MAX_BYTES` is moved aside first. Returns false if it cannot be opened.
bool log_to_file(const std::filesystem::path& file);
/// Stops writing to the file opened by `log_to_file`.
void log_close_file();
/// Lines below this level are not written to standard error (files and captures see everything).
void log_set_stderr_level(LogLevel level);

/// While alive, records every entry (nested captures each see all entries).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries;
    /// How many entries at LEVEL contain TEXT.
    [[nodiscard]] int count(LogLevel level, std::string_view text) const;
    [[nodiscard]] int count(LogLevel level) const;
    /// How many entries are ITEM (and, when TEXT is given, contain it).
    [[nodiscard]] int count(LogItem item, std::string_view text = {}) const;
};

} // namespace engine
