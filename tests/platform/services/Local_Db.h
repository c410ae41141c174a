#pragma once
// Test helpers: the local database server (build/kalabalik-db) started on a free port in a temporary
// folder, and a main-thread queue drained until a condition holds.

#include "platform/base/ChildProcess.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/base/TemporaryFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifndef KALABALIK_DB_BINARY
#error "KALABALIK_DB_BINARY must name the kalabalik-db program"
#endif

namespace services_test {

/// A fresh folder, removed with everything in it.
class Temp_Folder : public engine::TemporaryFolder {
  public:
    Temp_Folder() : TemporaryFolder("kalabalik-online") {}
};

/// kalabalik-db on a free port of 127.0.0.1, keeping its tree in FILE (or where EXTRA_ARGUMENTS say when FILE
/// is empty); asked to stop at the end.
class Db_Process {
  public:
    explicit Db_Process(std::filesystem::path file, int port = 0, std::vector<std::string> extra_arguments = {})
        : m_file(std::move(file)), m_extra_arguments(std::move(extra_arguments)) {
        start(port);
    }
    ~Db_Process() { stop(); }
    Db_Process(const Db_Process&) = delete;
    Db_Process& operator=(const Db_Process&) = delete;

    /// Starts the server (again) on PORT (0: a free one); the port it listens on is `port()`.
    void start(int port) {
        // Its standard error is the pipe; it holds none of the test's output.
        // Without a file, the extra arguments name the store.
        std::vector<std::string> arguments = {"--port", std::to_string(port)};
        if (!m_file.empty()) {
            arguments.insert(arguments.end(), {"--data", m_file.string()});
        }
        arguments.insert(arguments.end(), m_extra_arguments.begin(), m_extra_arguments.end());
        m_child = engine::ChildProcess::run_program(
            {.program = KALABALIK_DB_BINARY, .arguments = arguments, .piped = engine::ChildPipe::ERRORS});
        // The one line it writes once it listens carries the port.
        std::string line;
        m_child.read_line(line);
        constexpr std::string_view ADDRESS = "http://127.0.0.1:";
        const size_t address = line.find(ADDRESS);
        m_port = address != std::string::npos ? std::atoi(line.c_str() + address + ADDRESS.size()) : 0;
        m_line = line;
    }
    /// Asks the server to end (as a shell's kill does) and waits for it.
    void stop() {
        m_child.terminate();
        m_child.wait();
    }
    /// Kills the server at once, mid-write if it is writing, and waits for it.
    void kill() {
        m_child.kill();
        m_child.wait();
    }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    [[nodiscard]] const std::string& line() const { return m_line; }

  private:
    std::filesystem::path m_file;
    std::vector<std::string> m_extra_arguments;
    engine::ChildProcess m_child;
    int m_port = 0;
    std::string m_line;
};

/// A run of kalabalik-db that is expected to end by itself: its exit and everything it wrote to standard error.
struct Db_Run {
    engine::ChildExit exit;
    std::string errors;
};

/// Runs kalabalik-db with ARGUMENTS; a server that starts listening instead of ending is stopped, and its
/// "listening" line is in `errors`.
inline Db_Run run_db_to_exit(const std::vector<std::string>& arguments) {
    engine::ChildProcess child = engine::ChildProcess::run_program(
        {.program = KALABALIK_DB_BINARY, .arguments = arguments, .piped = engine::ChildPipe::ERRORS});
    Db_Run run;
    std::string line;
    while (child.read_line(line)) {
        run.errors += line + "\n";
        if (line.find("listening on") != std::string::npos) {
            child.terminate();
        }
    }
    run.exit = child.wait();
    return run;
}

/// How long a wait for an answer may take before it counts as lost: returns as soon as the answer is there,
/// so only a hang reaches it, however loaded the machine.
inline constexpr double HANG_SECONDS = 120.0;

/// Drains QUEUE until DONE holds or SECONDS pass; true when it held.
inline bool drain_until(engine::MainThreadQueue& queue, const std::function<bool()>& done,
                        double seconds = HANG_SECONDS) {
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
