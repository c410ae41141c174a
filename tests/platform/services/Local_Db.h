#pragma once
// Test helpers: the local database server (build/kalabalik-db) started on a free port in a temporary
// folder, and a main-thread queue drained until a condition holds.

#include "platform/base/MainThreadQueue.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef KALABALIK_DB_BINARY
#error "KALABALIK_DB_BINARY must name the kalabalik-db program"
#endif

namespace services_test {

/// A fresh folder, removed with everything in it.
class Temp_Folder {
  public:
    Temp_Folder() {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("kalabalik-online-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~Temp_Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

/// kalabalik-db on a free port of 127.0.0.1, keeping its tree in FILE; killed (SIGTERM) at the end.
class Db_Process {
  public:
    explicit Db_Process(std::filesystem::path file, int port = 0) : m_file(std::move(file)) { start(port); }
    ~Db_Process() { stop(SIGTERM); }
    Db_Process(const Db_Process&) = delete;
    Db_Process& operator=(const Db_Process&) = delete;

    /// Starts the server (again) on PORT (0: a free one); the port it listens on is `port()`.
    void start(int port) {
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0) {
            return;
        }
        const std::string port_text = std::to_string(port); // made before the fork: the child only execs
        m_pid = ::fork();
        if (m_pid == 0) {
            // A test that dies takes its server with it, and the server holds none of the test's output.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int nothing = ::open("/dev/null", O_RDWR);
            ::dup2(nothing, STDIN_FILENO);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(pipe_ends[1], STDERR_FILENO);
            ::close(pipe_ends[0]);
            ::close(pipe_ends[1]);
            ::execl(KALABALIK_DB_BINARY, KALABALIK_DB_BINARY, "--port", port_text.c_str(), "--data", m_file.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe_ends[1]);
        // The one line it writes once it listens carries the port.
        std::string line;
        char c = 0;
        while (::read(pipe_ends[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(pipe_ends[0]);
        const size_t colon = line.rfind(':');
        m_port = colon != std::string::npos ? std::atoi(line.c_str() + colon + 1) : 0;
        m_line = line;
    }
    /// Sends SIGNAL and waits for the process to end.
    void stop(int signal) {
        if (m_pid > 0) {
            ::kill(m_pid, signal);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    [[nodiscard]] const std::string& line() const { return m_line; }

  private:
    std::filesystem::path m_file;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_line;
};

/// Drains QUEUE until DONE holds or SECONDS pass; true when it held.
inline bool drain_until(engine::MainThreadQueue& queue, const std::function<bool()>& done, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace services_test
