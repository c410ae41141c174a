#include "app/Window_Loop.h"

#include "platform/base/QuitSignal.h"
#include "platform/client/Client.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <utility>

namespace {

/// Longest sleep of a hidden window between looks at the quit signals.
constexpr int HIDDEN_WAIT_MILLISECONDS = 100;
/// A catching-up frame steps for this share of the time since the last frame began, ...
constexpr double BUSY_SHARE = 0.8;
/// ... but never longer than this, so the page still answers the player (and its tests) in time.
constexpr double LONGEST_BUDGET_MS = 200.0;

std::vector<Screenshot_Request> by_time(std::vector<Screenshot_Request> screenshots) {
    std::stable_sort(
        screenshots.begin(), screenshots.end(),
        [](const Screenshot_Request& a, const Screenshot_Request& b) { return a.at_seconds < b.at_seconds; });
    return screenshots;
}

/// Writes every screenshot whose time has come; returns how many are still waiting.
size_t take_due_screenshots(engine::Client& client, const std::vector<Screenshot_Request>& screenshots, size_t& next,
                            double game_time) {
    while (next < screenshots.size() && screenshots[next].at_seconds <= game_time + 1e-9) {
        client.save_screenshot(screenshots[next].file); // a failure is logged; the game goes on
        ++next;
    }
    return screenshots.size() - next;
}

bool should_stop(const Window_Loop_Options& options, const engine::World& world, size_t screenshots_left) {
    if (engine::quit_signal_received() != 0) {
        return true;
    }
    if (options.max_game_seconds && world.time().time >= *options.max_game_seconds) {
        return true;
    }
    return options.window.offscreen && !options.max_game_seconds && screenshots_left == 0;
}

/// The one line for a client that did not open; a bad font names its file, as every bad asset does.
std::string open_failure(const engine::ClientResult& opened, const std::string& font_file) {
    switch (opened.failure) {
    case engine::ClientFailure::NO_DISPLAY:
        return NO_DISPLAY_MESSAGE;
    case engine::ClientFailure::FONT:
        return "kalabalik: " + font_file + ": " + opened.reason;
    default:
        return "kalabalik: " + opened.reason;
    }
}

} // namespace

Window_Loop::Window_Loop(engine::World& world, Window_Loop_Options options)
    : m_world(world), m_client(world.system<engine::Client>()), m_options(std::move(options)) {
    m_options.window.screenshots = by_time(std::move(m_options.window.screenshots));
    m_screenshots_left = m_options.window.screenshots.size();
}

int Window_Loop::open() {
    engine::Assets& assets = m_world.assets();
    const Window_Request& window = m_options.window;
    const int frame_rate = window.offscreen ? 0 : m_options.project.frame_rate;
    const engine::ClientResult opened = m_client.open({.offscreen = window.offscreen,
                                                       .width = window.width,
                                                       .height = window.height,
                                                       .title = m_options.title,
                                                       .vsync = !window.offscreen,
                                                       .frame_rate = frame_rate,
                                                       .draw_only_changes = !window.offscreen,
                                                       .safe_insets = {.left = float(window.safe_area.left),
                                                                       .top = float(window.safe_area.top),
                                                                       .right = float(window.safe_area.right),
                                                                       .bottom = float(window.safe_area.bottom)},
                                                       .pixels_per_inch = float(window.pixels_per_inch),
                                                       .portrait_only = true,
                                                       .font = assets.read(m_options.project.font)});
    if (!opened.ok()) {
        std::cerr << open_failure(opened, (assets.folder() / m_options.project.font).string()) << '\n';
        return 2;
    }
    m_last = Clock::now();
    m_frame_start = m_last;
    return 0;
}

bool Window_Loop::frame() {
    if (should_stop(m_options, m_world, m_screenshots_left) || !m_client.poll_events()) {
        return false;
    }
    if (m_client.is_suspended()) {
        if (!m_client.wait_events(HIDDEN_WAIT_MILLISECONDS)) {
            return false;
        }
        m_last = Clock::now(); // the hidden time is not game time
        return true;
    }
    // Catching up, a frame steps until its budget is spent, and only its last step is drawn and shown. A
    // display that shows frames slower than the budget asks (a software GL drawing a big crowd) gets most
    // of its longer period stepped, not left idle.
    const Clock::time_point start = Clock::now();
    const double period_ms = std::chrono::duration<double, std::milli>(start - m_frame_start).count();
    m_frame_start = start;
    const auto budget = std::chrono::duration<double, std::milli>(
        std::clamp(BUSY_SHARE * period_ms, m_options.window.frame_budget_ms, LONGEST_BUDGET_MS));
    for (;;) {
        const bool last =
            m_options.window.frame_budget_ms <= 0.0 || Clock::now() - start >= budget || waits_on_network();
        m_client.set_drawing(last);
        const bool more = step(last);
        m_client.set_drawing(true);
        if (!more) {
            return false;
        }
        if (last || should_stop(m_options, m_world, m_screenshots_left)) {
            return true;
        }
    }
}

// A page answers its requests only between frames: catching up stops while one is out, so its answer
// comes a step later, as on the desktop, not after however many steps one frame could hold.
bool Window_Loop::waits_on_network() const {
    const auto* services = m_world.find_system<engine::OnlineServices>();
    return services != nullptr && services->pending_requests() > 0;
}

bool Window_Loop::step(bool shown) {
    if (m_options.before_frame) {
        m_options.before_frame(m_world);
    }
    float delta = m_options.project.fixed_step;
    if (!m_options.window.offscreen && !m_options.window.fixed_steps) {
        const Clock::time_point now = Clock::now();
        delta = std::min(std::chrono::duration<float>(now - m_last).count(), m_options.project.max_frame_time);
        m_last = now;
    }
    m_world.step(delta);
    m_screenshots_left =
        take_due_screenshots(m_client, m_options.window.screenshots, m_next_screenshot, m_world.time().time);
    if (shown) {
        m_client.present();
    }
    return !(m_options.after_frame && m_options.after_frame(m_world));
}

int Window_Loop::close() {
    m_client.close();
    // 128 + N tells the session that signal N stopped the run, so it is not mistaken for a closed window.
    const int quit = engine::quit_signal_received();
    return quit != 0 ? 128 + quit : 0;
}

int run_window_loop(engine::World& world, const Window_Loop_Options& options) {
    Window_Loop loop(world, options);
    if (const int failed = loop.open(); failed != 0) {
        return failed;
    }
    world.system<engine::Client>().run_frames([&loop] { return loop.frame(); });
    return loop.close();
}
