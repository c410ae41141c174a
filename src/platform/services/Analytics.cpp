#include "platform/services/Analytics.h"

#include "platform/base/Log.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace engine {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : m_file(std::move(file)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void JsonLinesAnalytics::initialize(std::function<void()> done, std::function<void(bool)> on_hide) {
    m_on_hide = std::move(on_hide);
    if (m_fd < 0 && !m_file.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(m_file.parent_path(), ignored);
        m_fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            log_item(LogItem::ANALYTICS_CANNOT_OPEN,
                     "analytics: cannot open " + m_file.string() + ": " + std::strerror(errno));
        } else {
            drop_cut_line();
        }
    }
    if (done) {
        done();
    }
}

void JsonLinesAnalytics::activate_app() {
    log_event(APP_ACTIVATION_EVENT, std::nullopt, {});
}

void JsonLinesAnalytics::log_event(std::string_view name, std::optional<double> value_to_sum,
                                   const AnalyticsParameters& parameters) {
    if (m_fd < 0) {
        return;
    }
    nlohmann::ordered_json line;
    line["time_ms"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    line["event"] = std::string(name);
    if (value_to_sum && std::isfinite(*value_to_sum)) {
        line["value_to_sum"] = *value_to_sum;
    } else {
        line["value_to_sum"] = nullptr;
    }
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters) {
        const auto& key = parameter.first; // a named reference: structured bindings cannot be captured everywhere
        std::visit(
            [&fields, &key](const auto& held) {
                using T = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<T, double>) {
                    // JSON has no NaN or infinity: such a number is written as null.
                    if (std::isfinite(held)) {
                        fields[key] = held;
                    } else {
                        fields[key] = nullptr;
                    }
                } else {
                    fields[key] = held;
                }
            },
            parameter.second);
    }
    line["parameters"] = std::move(fields);
    // Text that is not UTF-8 is replaced, not thrown at the caller.
    append_line(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

// A process killed inside a write can leave the start of a line (the kernel stops a write between
// pages for a fatal signal). Such a tail never ended with its newline: it is cut off before the first
// new line is appended, so every line in the file is a whole event.
void JsonLinesAnalytics::drop_cut_line() {
    off_t end = ::lseek(m_fd, 0, SEEK_END);
    off_t keep = end;
    char buffer[4096];
    while (keep > 0) {
        const off_t begin = std::max<off_t>(0, keep - static_cast<off_t>(sizeof buffer));
        const ssize_t got = ::pread(m_fd, buffer, static_cast<size_t>(keep - begin), begin);
        if (got <= 0) {
            return; // unreadable: leave it as it is
        }
        const char* found = static_cast<const char*>(memrchr(buffer, '\n', static_cast<size_t>(got)));
        if (found != nullptr) {
            keep = begin + (found - buffer) + 1;
            break;
        }
        keep = begin;
    }
    if (keep != end) {
        if (::ftruncate(m_fd, keep) == 0) {
            log_item(LogItem::ANALYTICS_CUT_LINE_DROPPED,
                     "analytics: dropped a cut line at the end of " + m_file.string());
        }
    }
}

void JsonLinesAnalytics::append_line(const std::string& line) {
    // One write of the whole line to a file opened for appending: a crash cannot leave half of it.
    // A short write (a full disk) is cut back off, so the file still ends on a whole line.
    const off_t before = ::lseek(m_fd, 0, SEEK_END);
    const ssize_t written = ::write(m_fd, line.data(), line.size());
    if (written != static_cast<ssize_t>(line.size())) {
        if (written > 0 && before >= 0 && ::ftruncate(m_fd, before) != 0) {
            log_item(LogItem::ANALYTICS_CUT_LINE_LEFT, "analytics: " + m_file.string() + " ends on a cut line");
        }
        log_item(LogItem::ANALYTICS_APPEND_FAILED, "analytics: could not append to " + m_file.string());
    }
}

void JsonLinesAnalytics::cover_game(bool game_shown) {
    if (m_on_hide) {
        m_on_hide(game_shown);
    }
}

} // namespace engine
