/*
 * Starts a child process, either a forked copy that runs a function or another program, and keeps
 * its id and the read end of a pipe from it. Both ways fork with the pipe already made and end in
 * the same adopting step in the parent. The parent then reads from the pipe, sends signals and
 * waits; once the child is reaped, its exit is stored and no more signals are sent to it.
 * Destroying or overwriting the object kills and reaps a child that was not waited for.
 */
#include "platform/base/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cstring>
#include <thread>
#include <utility>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace engine {

namespace {

/// In a child of `run_function`, its end of the pipe; -1 everywhere else.
int g_parent_pipe = -1;

/// In a new child: dies with its parent, so a crashed test takes its children along.
void follow_the_parent() {
#if defined(__linux__)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
}

// killed is set for SIGKILL alone, whoever sent it; a death by SIGTERM fills in signal but leaves
// killed as it was.
ChildExit exit_of(int status, const rusage& usage) {
    ChildExit exit{.peak_kilobytes = usage.ru_maxrss};
    if (WIFEXITED(status)) {
        exit.exited = true;
        exit.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        exit.signal = WTERMSIG(status);
        exit.killed = exit.signal == SIGKILL;
    }
    return exit;
}

/// This process's environment with ADDED's "NAME=value" entries in place of those of the same name.
std::vector<std::string> environment_with(const std::vector<std::string>& added) {
    std::vector<std::string> entries = added;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // The length includes the '=', so an added "PATH=/x" replaces "PATH=/bin" (5 characters
        // compared) but not "PATHEXT=y".
        const size_t name_length = equals != nullptr ? size_t(equals - *entry) + 1 : std::strlen(*entry);
        bool replaced = false;
        for (const std::string& change : added) {
            replaced = replaced || change.compare(0, name_length, *entry, name_length) == 0;
        }
        if (!replaced) {
            entries.emplace_back(*entry);
        }
    }
    return entries;
}

/// The null-terminated pointers execve wants, into WORDS (which must outlive them).
std::vector<char*> pointers_to(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        // Points into the strings themselves, so WORDS must not be changed or resized while the
        // pointers are in use.
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

/// In a new child: STREAM goes to FILE if one is named, else to the pipe if PIPED, else nowhere.
void point_stream(int stream, const std::string& file, bool piped, int pipe_end, int nothing) {
    if (!file.empty()) {
        // A file that cannot be opened sends the stream nowhere, not to the pipe.
        const int opened = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(opened >= 0 ? opened : nothing, stream);
        if (opened >= 0) {
            ::close(opened);
        }
    } else {
        ::dup2(piped ? pipe_end : nothing, stream);
    }
}

/// Moves SIZE bytes at NEXT through PIPE with MOVE (a read or a write), again after an interruption;
/// false when the pipe is closed, ends or fails first.
template <class Byte, class Move> bool move_all(int pipe, Byte* next, size_t size, Move move) {
    // A pipe may move less than asked, so 10000 bytes can take several rounds. With no pipe (-1)
    // this fails at once, unless SIZE is 0, which succeeds.
    while (size > 0 && pipe >= 0) {
        const ssize_t moved = move(pipe, next, size);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 bytes means that every write end is closed.
        if (moved <= 0) {
            return false;
        }
        next += moved;
        size -= static_cast<size_t>(moved);
    }
    return size == 0;
}

// Kept apart from fork's -1: after a failed fork the two pipe ends are open and `adopt` must close
// them, but here there is nothing to close.
constexpr int NO_PIPE = -2;

/// Makes the pipe to the parent, then forks: 0 in the child (which already dies with its parent), the
/// child's id in the parent, -1 when the fork failed, NO_PIPE when not even the pipe was made.
int fork_with_pipe(int pipe_ends[2]) {
    if (::pipe(pipe_ends) != 0) {
        return NO_PIPE;
    }
    const int process = ::fork();
    if (process == 0) {
        follow_the_parent();
    }
    return process;
}

} // namespace

ChildProcess ChildProcess::run_function(const std::function<int()>& body) {
    int pipe_ends[2];
    const int process = fork_with_pipe(pipe_ends);
    if (process == NO_PIPE) {
        return {};
    }
    if (process == 0) {
        ::close(pipe_ends[0]);
        // From here on `write_to_parent` works in this child.
        g_parent_pipe = pipe_ends[1];
        // The exit code reported when BODY throws. The exception must not leave this function, or
        // the child would go on running its copy of the parent's callers. Leaving through _exit
        // also skips the parent's exit handlers and stdio flushing, so BODY has to flush what it
        // prints.
        int code = 126;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    return adopt(process, pipe_ends);
}

ChildProcess ChildProcess::run_program(const ProgramDesc& desc) {
    // Everything the child needs is made before the fork: between fork and exec it only makes system calls.
    const std::string program = desc.program.string();
    // By convention the first argument is the program itself.
    std::vector<std::string> words{program};
    words.insert(words.end(), desc.arguments.begin(), desc.arguments.end());
    std::vector<char*> argv = pointers_to(words);
    std::vector<std::string> variables = environment_with(desc.environment);
    std::vector<char*> envp = pointers_to(variables);
    const std::string output_file = desc.output_file.string();
    const std::string errors_file = desc.errors_file.string();
    const std::string working_folder = desc.working_folder.string();
    // A stream is left out of the pipe only when the other one alone was asked for; a named file
    // still takes precedence in `point_stream`.
    const bool pipe_output = desc.piped != ChildPipe::ERRORS;
    const bool pipe_errors = desc.piped != ChildPipe::OUTPUT;
    int pipe_ends[2];
    const int process = fork_with_pipe(pipe_ends);
    if (process == NO_PIPE) {
        return {};
    }
    if (process == 0) {
        // This comes before the files are opened and the program is run, so relative paths for
        // those are resolved in the working folder. A failure here ends with 127, the same code as
        // a failed exec.
        if (!working_folder.empty() && ::chdir(working_folder.c_str()) != 0) {
            ::_exit(127);
        }
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, STDIN_FILENO);
        // The copies made on the standard streams survive the exec; the original descriptors are
        // closed afterwards so that the program does not inherit them.
        point_stream(STDOUT_FILENO, output_file, pipe_output, pipe_ends[1], nothing);
        point_stream(STDERR_FILENO, errors_file, pipe_errors, pipe_ends[1], nothing);
        ::close(nothing);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    return adopt(process, pipe_ends);
}

// Fails in a process that `run_function` did not start, as there is no pipe to write to.
bool ChildProcess::write_to_parent(const void* bytes, size_t size) {
    return move_all(g_parent_pipe, static_cast<const char*>(bytes), size,
                    [](int pipe, const char* at, size_t left) { return ::write(pipe, at, left); });
}

// The parent must give up its own copy of the write end, or its reads would wait forever for an
// end of data after the child has gone. When the fork failed, the read end is closed too and the
// result is an empty child.
ChildProcess ChildProcess::adopt(int process, int pipe_ends[2]) {
    ::close(pipe_ends[1]);
    ChildProcess child;
    if (process < 0) {
        ::close(pipe_ends[0]);
        return child;
    }
    child.m_process = process;
    child.m_pipe = pipe_ends[0];
    return child;
}

ChildProcess::~ChildProcess() {
    release();
}

// The source is left with -1 for both, so only one object owns the child and closes the pipe.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_process(std::exchange(other.m_process, -1)), m_pipe(std::exchange(other.m_pipe, -1)), m_waited(other.m_waited),
      m_exit(other.m_exit) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child held until now is ended first, or its id and pipe would be lost.
        release();
        m_process = std::exchange(other.m_process, -1);
        m_pipe = std::exchange(other.m_pipe, -1);
        m_waited = other.m_waited;
        m_exit = other.m_exit;
    }
    return *this;
}

void ChildProcess::release() {
    if (started() && !m_waited) {
        // SIGKILL cannot be caught or ignored, so the wait that follows ends even for a child that
        // hangs. The wait is needed to clear the dead child from the process table.
        kill();
        wait();
    }
    close_pipe();
    m_process = -1;
    m_waited = false;
    m_exit = {};
}

bool ChildProcess::read_exact(void* bytes, size_t size) {
    return move_all(m_pipe, static_cast<char*>(bytes), size,
                    [](int pipe, char* at, size_t left) { return ::read(pipe, at, left); });
}

// Reads one byte at a time so that nothing past the newline is taken, and `read_exact` or
// `read_all` can go on right behind it. A last line without a newline still returns true; false
// means that the pipe ended before any byte came.
bool ChildProcess::read_line(std::string& line) {
    line.clear();
    char c = 0;
    bool any = false;
    while (read_exact(&c, 1)) {
        any = true;
        if (c == '\n') {
            return true;
        }
        line += c;
    }
    return any;
}

// Blocks until every write end is closed, including those passed on to the child's own children.
// On a read error it returns what came before.
std::string ChildProcess::read_all() {
    std::string text;
    char buffer[4096];
    while (m_pipe >= 0) {
        const ssize_t got = ::read(m_pipe, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

const int ChildProcess::INTERRUPT_SIGNAL = SIGINT;
const int ChildProcess::TERMINATE_SIGNAL = SIGTERM;

bool ChildProcess::send_signal(int signal) {
    // After the child is reaped the system may give its id to another process, so nothing is sent
    // then.
    return started() && !m_waited && ::kill(m_process, signal) == 0;
}

bool ChildProcess::kill() {
    return send_signal(SIGKILL);
}

bool ChildProcess::terminate() {
    return send_signal(TERMINATE_SIGNAL);
}

bool ChildProcess::interrupt() {
    return send_signal(INTERRUPT_SIGNAL);
}

void ChildProcess::close_pipe() {
    if (m_pipe >= 0) {
        ::close(m_pipe);
        m_pipe = -1;
    }
}

bool ChildProcess::reap(bool no_hang) {
    int status = 0;
    rusage usage{};
    int waited = -1;
    do {
        // wait4 gives the resource usage of this one child. With WNOHANG it returns 0 while the
        // child still runs.
        waited = ::wait4(m_process, &status, no_hang ? WNOHANG : 0, &usage);
    } while (waited < 0 && errno == EINTR);
    if (waited == 0) {
        return false;
    }
    // Set even when the wait failed, so that nobody waits for the same id again; the exit is then
    // a default one.
    m_waited = true;
    m_exit = waited == m_process ? exit_of(status, usage) : ChildExit{};
    return true;
}

// Later calls return the stored exit. A child blocked on a full pipe does not end, so read its
// output before waiting without a limit.
ChildExit ChildProcess::wait() {
    if (started() && !m_waited) {
        reap(false);
    }
    return m_exit;
}

std::optional<ChildExit> ChildProcess::wait_for(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The child is checked before the clock, so a timeout of 0 still looks once. With 25 ms the
    // checks fall at about 0, 10, 20 and 30 ms, and the last one gives up. The child is left
    // running then, and the caller may wait again or kill it.
    while (started() && !m_waited && !reap(true)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_exit;
}

} // namespace engine
