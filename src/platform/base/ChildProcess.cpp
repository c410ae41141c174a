#include "platform/base/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <utility>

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

ChildExit exit_of(int status) {
    if (WIFEXITED(status)) {
        return {.exited = true, .code = WEXITSTATUS(status)};
    }
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return {.exited = false, .signal = signal, .killed = signal == SIGKILL};
}

} // namespace

ChildProcess ChildProcess::run_function(const std::function<int()>& body) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        return {};
    }
    const int process = ::fork();
    if (process == 0) {
        follow_the_parent();
        ::close(pipe_ends[0]);
        g_parent_pipe = pipe_ends[1];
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
    std::vector<std::string> words{program};
    words.insert(words.end(), desc.arguments.begin(), desc.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        return {};
    }
    const int process = ::fork();
    if (process == 0) {
        follow_the_parent();
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(desc.pipe_errors ? nothing : pipe_ends[1], STDOUT_FILENO);
        ::dup2(desc.pipe_errors ? pipe_ends[1] : nothing, STDERR_FILENO);
        ::close(nothing);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return adopt(process, pipe_ends);
}

bool ChildProcess::write_to_parent(const void* bytes, size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0 && g_parent_pipe >= 0) {
        const ssize_t written = ::write(g_parent_pipe, next, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        next += written;
        size -= static_cast<size_t>(written);
    }
    return size == 0;
}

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

ChildProcess::~ChildProcess() { release(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_process(std::exchange(other.m_process, -1)), m_pipe(std::exchange(other.m_pipe, -1)),
      m_waited(other.m_waited), m_exit(other.m_exit) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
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
        kill();
        wait();
    }
    if (m_pipe >= 0) {
        ::close(m_pipe);
        m_pipe = -1;
    }
    m_process = -1;
    m_waited = false;
    m_exit = {};
}

bool ChildProcess::read_exact(void* bytes, size_t size) {
    auto* next = static_cast<char*>(bytes);
    while (size > 0 && m_pipe >= 0) {
        const ssize_t got = ::read(m_pipe, next, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        next += got;
        size -= static_cast<size_t>(got);
    }
    return size == 0;
}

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

bool ChildProcess::kill() { return started() && !m_waited && ::kill(m_process, SIGKILL) == 0; }

bool ChildProcess::terminate() { return started() && !m_waited && ::kill(m_process, SIGTERM) == 0; }

ChildExit ChildProcess::wait() {
    if (!started() || m_waited) {
        return m_exit;
    }
    int status = 0;
    int waited = -1;
    do {
        waited = ::waitpid(m_process, &status, 0);
    } while (waited < 0 && errno == EINTR);
    m_waited = true;
    m_exit = waited == m_process ? exit_of(status) : ChildExit{};
    return m_exit;
}

} // namespace engine
