#include "Window_Loop.h"

#include "platform/client/Client.h"
#include "platform/core/World.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>

namespace {

/// Longest sleep of a hidden window between looks at the quit signals.
constexpr int HIDDEN_WAIT_MILLISECONDS = 100;

volatile std::sig_atomic_t quit_requested = 0;

void request_quit(int signal) { quit_requested = signal; }

/// Installs the quit handlers for the loop's lifetime and puts the caller's back afterwards.
class Quit_Signals {
  public:
    Quit_Signals() : previous_interrupt(std::signal(SIGINT, request_quit)), previous_terminate(std::signal(SIGTERM, request_quit)) {
        quit_requested = 0;
    }
    ~Quit_Signals() {
        std::signal(SIGINT, previous_interrupt);
        std::signal(SIGTERM, previous_terminate);
    }
    Quit_Signals(const Quit_Signals&) = delete;
    Quit_Signals& operator=(const Quit_Signals&) = delete;

  private:
    void (*previous_interrupt)(int);
    void (*previous_terminate)(int);
};

std::vector<Screenshot_Request> by_time(std::vector<Screenshot_Request> screenshots) {
    std::stable_sort(screenshots.begin(), screenshots.end(),
                     [](const Screenshot_Request& a, const Screenshot_Request& b) { return a.at_seconds < b.at_seconds; });
    return screenshots;
}

/// Writes every screenshot whose time has come; returns how many are still waiting.
size_t take_due_screenshots(engine::Client& client, const std::vector<Screenshot_Request>& screenshots,
                            size_t& next, double game_time) {
    while (next < screenshots.size() && screenshots[next].at_seconds <= game_time + 1e-9) {
        client.save_screenshot(screenshots[next].file); // a failure is logged; the game goes on
        ++next;
    }
    return screenshots.size() - next;
}

bool should_stop(const Window_Loop_Options& options, const engine::World& world, size_t screenshots_left) {
    if (quit_requested != 0) {
        return true;
    }
    if (options.max_game_seconds && world.time().time >= *options.max_game_seconds) {
        return true;
    }
    return options.offscreen && !options.max_game_seconds && screenshots_left == 0;
}

} // namespace

int run_window_loop(engine::World& world, const Window_Loop_Options& options) {
    const Quit_Signals signals;
    engine::Client& client = world.system<engine::Client>();
    const engine::ClientResult opened = client.open({.offscreen = options.offscreen,
                                                     .width = options.width,
                                                     .height = options.height,
                                                     .title = options.title,
                                                     .vsync = !options.offscreen,
                                                     .frame_rate = options.offscreen ? 0 : options.frame_rate});
    if (!opened.ok()) {
        std::cerr << (opened.failure == engine::ClientFailure::NO_DISPLAY ? NO_DISPLAY_MESSAGE
                                                                          : "kalabalik: " + opened.error)
                  << '\n';
        return 2;
    }
    const std::vector<Screenshot_Request> screenshots = by_time(options.screenshots);
    size_t next_screenshot = 0;
    size_t screenshots_left = screenshots.size();
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    while (!should_stop(options, world, screenshots_left)) {
        if (!client.poll_events()) {
            break;
        }
        if (!client.is_visible()) {
            if (!client.wait_events(HIDDEN_WAIT_MILLISECONDS)) {
                break;
            }
            last = Clock::now(); // the hidden time is not game time
            continue;
        }
        if (options.before_frame) {
            options.before_frame(world);
        }
        float delta = options.fixed_step;
        if (!options.offscreen) {
            const Clock::time_point now = Clock::now();
            delta = std::min(std::chrono::duration<float>(now - last).count(), options.max_frame_time);
            last = now;
        }
        world.step(delta);
        screenshots_left = take_due_screenshots(client, screenshots, next_screenshot, world.time().time);
        client.present();
        if (options.after_frame && options.after_frame(world)) {
            break;
        }
    }
    client.close();
    // 128 + N tells the session that signal N stopped the run, so it is not mistaken for a closed window.
    return quit_requested != 0 ? 128 + quit_requested : 0;
}
