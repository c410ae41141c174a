/*
 * Sends each log line to standard error, to an optional size-bounded file and to the live
 * captures, all held in one process-wide LogState. log and log_item only build the prefixed line;
 * write_line does the delivery and rotates the file before a line that would overfill it.
 * log_to_file must have succeeded for the file part to happen.
 */
#include "platform/base/Log.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {
namespace {

struct LogState {
    std::ofstream file;
    std::filesystem::path file_path;
    std::uintmax_t file_bytes = 0; ///< what the open file holds
    LogLevel stderr_level = LogLevel::INFO;
    std::vector<LogCapture*> captures;
};

LogState& state() {
    // Made at first use, so a static initialiser elsewhere can log before this file's own statics
    // would exist.
    static LogState instance;
    return instance;
}

std::filesystem::path old_log_file(const std::filesystem::path& file) {
    std::filesystem::path old = file;
    old += ".1";
    return old;
}

/// Opens the log file at its end, or emptied when not KEEP_LINES.
void open_file(LogState& s, bool keep_lines) {
    s.file.open(s.file_path, keep_lines ? std::ios::app : std::ios::trunc);
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(s.file_path, error);
    // On error file_size returns the largest value of its type, which must not become the count.
    s.file_bytes = error ? 0 : bytes;
}

/// Moves the log file aside to `<name>.1`, in place of an older one, and begins a new one; a file that
/// cannot be moved aside is emptied instead, so the log stays bounded.
void rotate(LogState& s) {
    // Closed before the rename because opening a stream that is still open fails.
    s.file.close();
    std::error_code error;
    std::filesystem::rename(s.file_path, old_log_file(s.file_path), error);
    open_file(s, false);
}

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::INFO:
        return "[info] ";
    case LogLevel::WARNING:
        return "[warning] ";
    case LogLevel::ERROR:
        return "[error] ";
    }
    return "";
}

/// Writes LINE (its level prefix included) to standard error, the file and the captures.
void write_line(LogLevel level, std::string_view line, std::string_view text, LogItem item) {
    LogState& s = state();
    if (level >= s.stderr_level) {
        std::cerr << line << '\n';
    }
    if (s.file.is_open()) {
        const std::uintmax_t line_bytes = line.size() + 1;
        // With 1,048,500 bytes held, a 76-byte line (newline counted) just fits and a 77-byte one
        // rotates. An empty file is not rotated, so an oversized line does not push an empty file
        // over the old one.
        if (s.file_bytes > 0 && s.file_bytes + line_bytes > LOG_FILE_MAX_BYTES) {
            rotate(s);
        }
        s.file << line << '\n';
        // Flushed per line, so what was logged has left this process's buffer if it dies next.
        s.file.flush();
        s.file_bytes += line_bytes;
    }
    for (LogCapture* capture : s.captures) {
        // Captures keep the text without its prefix, whatever the standard error level.
        capture->entries.push_back({level, std::string(text), item});
    }
}

} // namespace

void log(LogLevel level, std::string_view text) {
    write_line(level, std::string(prefix(level)).append(text), text, LogItem::NONE);
}

void log_item(LogItem item, std::string_view text) {
    const LogItemInfo& info = log_item_info(item);
    std::string line = prefix(info.level);
    // CALL_THREW with the text "x" gives "[error] [#1 CALL_THREW] x".
    line.append("[#").append(std::to_string(static_cast<int>(item))).append(" ").append(info.name).append("] ");
    line.append(text);
    write_line(info.level, line, text, item);
}

void log_misuse(LogItem item, std::string_view text) {
    log_item(item, text);
    assert(false && "engine misuse: see the line above");
}

bool log_to_file(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    LogState& s = state();
    s.file.close();
    s.file_path = file;
    // This resets ERROR, so a failed folder creation shows only when the open fails. A missing
    // file counts as an error here and goes to open_file, which creates it.
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (!error && bytes > LOG_FILE_MAX_BYTES) {
        rotate(s);
    } else {
        open_file(s, true);
    }
    return s.file.is_open();
}

void log_close_file() {
    LogState& s = state();
    s.file.close();
    s.file_bytes = 0;
}

void log_set_stderr_level(LogLevel level) {
    state().stderr_level = level;
}

LogCapture::LogCapture() {
    state().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = state().captures;
    // Removed by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

int LogCapture::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& entry) {
        return entry.level == level && entry.text.find(text) != std::string::npos;
    }));
}

int LogCapture::count(LogItem item, std::string_view text) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& entry) {
        // An empty TEXT is found in every string, so the default argument counts all entries of
        // ITEM.
        return entry.item == item && entry.text.find(text) != std::string::npos;
    }));
}

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& entry) { return entry.level == level; }));
}

} // namespace engine
