/*
 * Hands each entry to up to three kinds of sink: standard error, an open log file and the live
 * captures. All functions share one process-wide state with no lock. Only standard error is
 * filtered by level, and captures add and remove themselves in that state as they are constructed
 * and destroyed.
 */
#include "platform/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {
namespace {

struct LogState {
    std::ofstream file;
    LogLevel stderr_level = LogLevel::INFO;
    std::vector<LogCapture*> captures;
};

// Built on first use, so logging from another static's constructor works.
LogState& state() {
    static LogState instance;
    return instance;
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
        s.file << prefix(level) << text << '\n';
        // Flushed per line, so entries already written survive a crash of the process.
        s.file.flush();
    }
    for (LogCapture* capture : s.captures) {
        capture->entries.push_back({level, std::string(text)});
    }
}

bool log_to_file(const std::filesystem::path& file) {
    std::error_code error;
    // The error is ignored here because a missing folder shows up as a failed open below.
    std::filesystem::create_directories(file.parent_path(), error);
    LogState& s = state();
    // An ofstream that is already open refuses a second open; if the new file fails, file logging
    // stops.
    s.file.close();
    s.file.open(file, std::ios::app);
    return s.file.is_open();
}

void log_close_file() { state().file.close(); }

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
