/*
 * While at least one catcher lives, SIGINT and SIGTERM are diverted to a handler that stores the
 * signal's number in a global flag, which callers poll.
 */
#include "platform/base/QuitSignal.h"

#include <csignal>

namespace engine {

namespace {

volatile std::sig_atomic_t g_quit_signal = 0;
int g_catchers = 0;
void (*g_previous_interrupt)(int) = SIG_DFL;
void (*g_previous_terminate)(int) = SIG_DFL;

void record_quit(int signal) { g_quit_signal = signal; }

} // namespace

QuitSignalCatcher::QuitSignalCatcher() {
    // Only the step from 0 to 1 installs the handler; a nested catcher doing so would save
    // `record_quit` itself as the previous handler.
    if (g_catchers++ > 0) {
        return;
    }
    g_quit_signal = 0;
#if !defined(__ANDROID__)
    g_previous_interrupt = std::signal(SIGINT, record_quit);
    g_previous_terminate = std::signal(SIGTERM, record_quit);
#endif
}

QuitSignalCatcher::~QuitSignalCatcher() {
    if (--g_catchers > 0) {
        return;
    }
#if !defined(__ANDROID__)
    std::signal(SIGINT, g_previous_interrupt);
    std::signal(SIGTERM, g_previous_terminate);
#endif
}

int quit_signal_received() { return g_quit_signal; }

std::string quit_signal_name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "signal " + std::to_string(signal);
    }
}

} // namespace engine
