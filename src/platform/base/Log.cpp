#include "platform/base/Log.h"

#include <algorithm>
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
    s.file_bytes = error ? 0 : bytes;
}

/// Moves the log file aside to `<name>.1`, in place of an older one, and begins a new one; a file that
/// cannot be moved aside is emptied instead, so the log stays bounded.
void rotate(LogState& s) {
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

} // namespace

void log(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (level >= s.stderr_level) {
        std::cerr << prefix(level) << text << '\n';
    }
    if (s.file.is_open()) {
        const std::uintmax_t line_bytes = std::char_traits<char>::length(prefix(level)) + text.size() + 1;
        if (s.file_bytes > 0 && s.file_bytes + line_bytes > LOG_FILE_MAX_BYTES) {
            rotate(s);
        }
        s.file << prefix(level) << text << '\n';
        s.file.flush();
        s.file_bytes += line_bytes;
    }
    for (LogCapture* capture : s.captures) {
        capture->entries.push_back({level, std::string(text)});
    }
}

bool log_to_file(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    LogState& s = state();
    s.file.close();
    s.file_path = file;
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

void log_set_stderr_level(LogLevel level) { state().stderr_level = level; }

LogCapture::LogCapture() { state().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& captures = state().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

int LogCapture::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& entry) {
        return entry.level == level && entry.text.find(text) != std::string::npos;
    }));
}

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& entry) { return entry.level == level; }));
}

} // namespace engine
