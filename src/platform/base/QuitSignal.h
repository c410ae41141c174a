#pragma once
// Quit requests from outside the game: on the desktop every signal that stops a program from a shell,
// a closed terminal or a closed pipe (SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM), so a stopped run still
// commits and reports; a write to a closed pipe then fails instead of killing the process. A signal
// that was ignored when the catcher came (under nohup, or a script's background job) stays ignored. A phone
// stops an app through its lifecycle events instead (the client's suspension), so there this catches
// nothing and `quit_signal_received` stays 0.
//
// Make a QuitSignalCatcher for as long as the run should listen; catchers nest (the outermost clears the
// last run's request and the handlers that were there before come back when it goes). Main thread only;
// the handler itself only records the signal's number.

#include <string>

namespace engine {

/// Catches the quit signals for its lifetime.
class QuitSignalCatcher {
  public:
    QuitSignalCatcher();
    ~QuitSignalCatcher();
    QuitSignalCatcher(const QuitSignalCatcher&) = delete;
    QuitSignalCatcher& operator=(const QuitSignalCatcher&) = delete;
};

/// The number of the signal that asked to quit since the outermost catcher was made, or 0.
[[nodiscard]] int quit_signal_received();
/// The caught signal's name ("SIGINT", "SIGPIPE", ...), or "signal N" for another.
[[nodiscard]] std::string quit_signal_name(int signal);

} // namespace engine
