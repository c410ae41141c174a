#include "platform/base/QuitSignal.h"

#include <array>
#include <csignal>

namespace engine {

namespace {

struct StopSignal {
    int number;
    const char* name;
};

// Whatever a shell, a closed terminal or a closed pipe sends to stop a program: each ends the run the same way.
constexpr std::array<StopSignal, 5> STOP_SIGNALS = {
    {{SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"}, {SIGPIPE, "SIGPIPE"}, {SIGTERM, "SIGTERM"}}};

volatile std::sig_atomic_t g_quit_signal = 0;
int g_catchers = 0;
std::array<void (*)(int), STOP_SIGNALS.size()> g_previous_handlers{};

// The first signal is the cause: a terminal that closes sends SIGHUP, then the report's write may raise SIGPIPE.
void record_quit(int signal) {
    if (g_quit_signal == 0) {
        g_quit_signal = signal;
    }
}

} // namespace

QuitSignalCatcher::QuitSignalCatcher() {
    if (g_catchers++ > 0) {
        return;
    }
    g_quit_signal = 0;
#if !defined(__ANDROID__)
    for (size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        g_previous_handlers[i] = std::signal(STOP_SIGNALS[i].number, record_quit);
        // One ignored at start was ignored on purpose (nohup, a script's background job): it stays so.
        if (g_previous_handlers[i] == SIG_IGN) {
            std::signal(STOP_SIGNALS[i].number, SIG_IGN);
        }
    }
#endif
}

QuitSignalCatcher::~QuitSignalCatcher() {
    if (--g_catchers > 0) {
        return;
    }
#if !defined(__ANDROID__)
    for (size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        std::signal(STOP_SIGNALS[i].number, g_previous_handlers[i]);
    }
#endif
}

int quit_signal_received() {
    return g_quit_signal;
}

std::string quit_signal_name(int signal) {
    for (const StopSignal& stop : STOP_SIGNALS) {
        if (stop.number == signal) {
            return stop.name;
        }
    }
    return "signal " + std::to_string(signal);
}

} // namespace engine
