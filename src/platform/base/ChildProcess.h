#pragma once
// A child process with one pipe to its parent, for the tests and tools that must prove what survives a
// hard kill (a store killed mid-write), or that run a program of ours (the local database) the way a
// shell would. Desktop only: the body is POSIX (fork, exec, signals); a phone starts no processes, and
// nothing in the game uses this.
//
// `run_function(body)` runs BODY in a copy of this process (fork: the copy has everything the parent
// had at that moment, but only the calling thread). Inside BODY, `write_to_parent` sends bytes through
// the pipe. The child then ends with BODY's return value at once: none of the parent's exit work runs
// in it (no destructors of statics, no test report). `run_program(desc)` starts an executable instead:
// each of its output streams goes to the file the desc names, else to the pipe if the desc pipes it,
// else nowhere; its input is empty.
//
// The parent reads what arrives (`read_exact`, `read_line`, `read_all`: each blocks until the bytes
// are there or every writer has gone), and ends the child with `kill` (no chance to clean up: the
// point of a killed-writer test), `terminate` or `interrupt` (ask it to end, as a system's shutdown and
// a terminal's Ctrl+C do) or `send_signal` (any other, as a shell's `kill -N`), then `wait`s for its
// exit (`wait_for` gives up after a while). A child that is still running when its ChildProcess goes is killed and
// waited for, and on Linux a child also dies with its parent, so a failed test leaves no process behind. One thread
// uses a ChildProcess.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// How a child ended.
struct ChildExit {
    bool exited = false;     ///< ended on its own with `code`; false: ended by `signal` (or never started)
    int code = -1;           ///< its exit code when `exited`
    int signal = 0;          ///< the signal that ended it when not `exited` (0: it never ran)
    bool killed = false;     ///< ended by the signal `kill` sends
    long peak_kilobytes = 0; ///< the most memory it held at once (resident), where the system says

    /// The exit as a shell reports it: the code, or 128 + the signal.
    [[nodiscard]] int shell_code() const { return exited ? code : 128 + signal; }
};

/// Which of a started program's output streams the pipe carries (when no file is named for it).
enum class ChildPipe { OUTPUT, ERRORS, BOTH };

/// What `run_program` starts; not kept.
struct ProgramDesc {
    std::filesystem::path program;        ///< the executable (not looked up on the search path)
    std::vector<std::string> arguments;   ///< after the program's own name
    ChildPipe piped = ChildPipe::OUTPUT;  ///< what the pipe carries; the other stream goes nowhere
    std::filesystem::path output_file;    ///< standard output goes to this file instead (made or emptied)
    std::filesystem::path errors_file;    ///< standard error goes to this file instead
    std::filesystem::path working_folder; ///< where it starts; empty: this process's
    std::vector<std::string> environment; ///< "NAME=value" entries over this process's environment
};

class ChildProcess {
  public:
    /// Runs BODY in a copy of this process; the child's exit code is BODY's result (126 if it throws).
    /// `started()` is false when no process could be made.
    [[nodiscard]] static ChildProcess run_function(const std::function<int()>& body);
    /// Starts DESC's program; a program that cannot be executed ends at once with exit code 127.
    [[nodiscard]] static ChildProcess run_program(const ProgramDesc& desc);
    /// The signals `interrupt` and `terminate` send: a child they end reports 128 + the number as its
    /// exit code (a shell's convention, which the game keeps).
    static const int INTERRUPT_SIGNAL;
    static const int TERMINATE_SIGNAL;
    /// In the child of `run_function`: sends SIZE bytes to the parent; false when they cannot all go
    /// (the parent closed its end, or this is not such a child).
    static bool write_to_parent(const void* bytes, size_t size);

    ChildProcess() = default;
    /// Kills and waits for a child still running.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] bool started() const { return m_process > 0; }
    /// Fills SIZE bytes from the pipe; false when the pipe ended first.
    bool read_exact(void* bytes, size_t size);
    /// The next line without its newline; false when the pipe ended before any byte of it.
    bool read_line(std::string& line);
    /// Everything until the pipe ends.
    [[nodiscard]] std::string read_all();
    /// Ends the child at once (SIGKILL); false when it has already been waited for or never started.
    bool kill();
    /// Asks the child to end (SIGTERM); false as for `kill`.
    bool terminate();
    /// Interrupts the child as Ctrl+C in its terminal would (SIGINT); false as for `kill`.
    bool interrupt();
    /// Sends SIGNAL (a number from <csignal>) as a shell's `kill -SIGNAL` does; false as for `kill`.
    bool send_signal(int signal);
    /// Closes the parent's end of the pipe: the child's next write to it fails as one to a `| head` that
    /// has read enough does (SIGPIPE, then EPIPE). Reading afterwards finds the pipe ended.
    void close_pipe();
    /// Waits until the child has ended; a second call gives the same exit.
    ChildExit wait();
    /// Waits at most TIMEOUT; nothing when the child is still running then.
    std::optional<ChildExit> wait_for(std::chrono::milliseconds timeout);

  private:
    /// The parent's side of a fork into PROCESS (< 0: it failed) whose pipe is PIPE_ENDS.
    static ChildProcess adopt(int process, int pipe_ends[2]);
    /// Records the exit of a waited-for child; false while it is still running (NO_HANG) or on error.
    bool reap(bool no_hang);
    void release();

    int m_process = -1;    ///< the child's process id; -1: none
    int m_pipe = -1;       ///< the parent's reading end
    bool m_waited = false; ///< the child has ended and `m_exit` says how
    ChildExit m_exit;
};

} // namespace engine
