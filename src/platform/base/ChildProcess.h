#pragma once
// A child process with one pipe to its parent, for the tests and tools that must prove what survives a
// hard kill (a store killed mid-write), or that run a program of ours (the local database) the way a
// shell would. Desktop only: the body is POSIX (fork, exec, signals); a phone starts no processes, and
// nothing in the game uses this.
//
// `run_function(body)` runs BODY in a copy of this process (fork: the copy has everything the parent
// had at that moment, but only the calling thread). Inside BODY, `write_to_parent` sends bytes through
// the pipe. The child then ends with BODY's return value at once: none of the parent's exit work runs
// in it (no destructors of statics, no test report). `run_program(desc)` starts an executable instead;
// its standard output or standard error is the pipe, the other and its input go nowhere.
//
// The parent reads what arrives (`read_exact`, `read_line`, `read_all`: each blocks until the bytes
// are there or every writer has gone), and ends the child with `kill` (no chance to clean up: the
// point of a killed-writer test) or `terminate` (asks it to end), then `wait`s for its exit. A child
// that is still running when its ChildProcess goes is killed and waited for, and on Linux a child also
// dies with its parent, so a failed test leaves no process behind. One thread uses a ChildProcess.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// How a child ended.
struct ChildExit {
    bool exited = false; ///< ended on its own with `code`; false: ended by `signal` (or never started)
    int code = -1;       ///< its exit code when `exited`
    int signal = 0;      ///< the signal that ended it when not `exited` (0: it never ran)
    bool killed = false; ///< ended by the signal `kill` sends
};

/// What `run_program` starts; not kept.
struct ProgramDesc {
    std::filesystem::path program;      ///< the executable (not looked up on the search path)
    std::vector<std::string> arguments; ///< after the program's own name
    bool pipe_errors = false;           ///< the pipe carries standard error (else standard output)
};

class ChildProcess {
  public:
    /// Runs BODY in a copy of this process; the child's exit code is BODY's result (126 if it throws).
    /// `started()` is false when no process could be made.
    [[nodiscard]] static ChildProcess run_function(const std::function<int()>& body);
    /// Starts DESC's program; a program that cannot be executed ends at once with exit code 127.
    [[nodiscard]] static ChildProcess run_program(const ProgramDesc& desc);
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
    /// Waits until the child has ended; a second call gives the same exit.
    ChildExit wait();

  private:
    /// The parent's side of a fork into PROCESS (< 0: it failed) whose pipe is PIPE_ENDS.
    static ChildProcess adopt(int process, int pipe_ends[2]);
    void release();

    int m_process = -1;    ///< the child's process id; -1: none
    int m_pipe = -1;       ///< the parent's reading end
    bool m_waited = false; ///< the child has ended and `m_exit` says how
    ChildExit m_exit;
};

} // namespace engine
