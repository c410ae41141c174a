#pragma once
// Analytics: initialise, report the app's activation, send named events with parameters.
//
// Callbacks run on the main thread, inside the call that causes them. The desktop implementation
// appends every event as one JSON line to a file (analytics.jsonl in the data folder), each in a single
// append. A process killed in the middle of an append can still leave the start of a line behind (the
// kernel may stop a write between pages); such an unfinished last line is cut off when the file is
// opened next, before anything is appended, so every line in the file ends with its newline and is a
// whole event. It is initialised once its file can be opened; events sent before that, or when it
// cannot be, are dropped.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::string, double, int64_t>;
/// Parameters in the order they were given.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class Analytics {
  public:
    virtual ~Analytics() = default;
    [[nodiscard]] virtual bool is_initialized() const = 0;
    /// Initialises; DONE runs when it has finished (ask `is_initialized`), ON_HIDE(game_shown) whenever
    /// the service covers (false) or uncovers (true) the game.
    virtual void initialize(std::function<void()> done, std::function<void(bool)> on_hide) = 0;
    virtual void activate_app() = 0;
    /// Sends NAME with an optional value to sum and PARAMETERS.
    virtual void log_event(std::string_view name, std::optional<double> value_to_sum,
                           const AnalyticsParameters& parameters) = 0;
};

/// The name under which the desktop writes an app activation.
inline constexpr std::string_view APP_ACTIVATION_EVENT = "fb_mobile_activate_app";

class JsonLinesAnalytics final : public Analytics {
  public:
    /// FILE: where the lines go; empty: nowhere (initialisation fails).
    explicit JsonLinesAnalytics(std::filesystem::path file);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    [[nodiscard]] bool is_initialized() const override { return m_fd >= 0; }
    void initialize(std::function<void()> done, std::function<void(bool)> on_hide) override;
    void activate_app() override;
    void log_event(std::string_view name, std::optional<double> value_to_sum,
                   const AnalyticsParameters& parameters) override;
    /// The desktop never covers the game; tests call this as the service would.
    void cover_game(bool game_shown);
    [[nodiscard]] const std::filesystem::path& file() const { return m_file; }

  private:
    void append_line(const std::string& line);
    void drop_cut_line();

    std::filesystem::path m_file;
    int m_fd = -1;
    std::function<void(bool)> m_on_hide;
};

} // namespace engine
