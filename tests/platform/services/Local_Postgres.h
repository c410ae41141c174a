#pragma once
// Test helper: a PostgreSQL server of its own for the tests of the PostgreSQL store, made in a temporary
// folder (initdb) and started on a free loopback port (pg_ctl), then stopped again: only the server this
// made, by its own data folder. initdb and pg_ctl refuse to run as root, so as root they run as the
// system's "postgres" user (runuser). `available()` is false, with the reason in `why_not()`, when
// Debian's PostgreSQL programs are not installed or the server does not start; tests then skip.
// One per test program (`shared()`), started on first use; each caller takes a fresh database of it.

#include "Local_Db.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace services_test {

class Local_Postgres {
  public:
    /// The program's one server, started on first call (and stopped when the program ends).
    static Local_Postgres& shared() {
        static Local_Postgres server;
        return server;
    }
    ~Local_Postgres() {
        if (m_running) {
            run_tool("pg_ctl", {"-D", m_data.string(), "-m", "fast", "-w", "stop"});
        }
    }
    Local_Postgres(const Local_Postgres&) = delete;
    Local_Postgres& operator=(const Local_Postgres&) = delete;

    [[nodiscard]] bool available() const { return m_running; }
    [[nodiscard]] const std::string& why_not() const { return m_why_not; }

    /// The address of a new, empty database (postgres://...), or "" when it could not be made.
    std::string fresh_database() {
        const std::string name = "kalabalik_test_" + std::to_string(++m_databases);
        if (!run_tool("createdb", {"-h", "127.0.0.1", "-p", std::to_string(m_port), "-U", "postgres", name})) {
            return {};
        }
        return "postgres://postgres@127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }
    /// Runs SQL on the database at ADDRESS (psql), as another program sharing it would.
    bool run_sql(const std::string& address, const std::string& sql) {
        return run_tool("psql", {"-q", "-v", "ON_ERROR_STOP=1", "-d", address, "-c", sql});
    }

  private:
    Local_Postgres() : m_folder("kalabalik-postgres") { start(); }

    static std::filesystem::path tool_folder() {
        std::vector<std::filesystem::path> folders;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
            if (std::filesystem::exists(entry.path() / "bin" / "initdb")) {
                folders.push_back(entry.path() / "bin");
            }
        }
        std::sort(folders.begin(), folders.end()); // the newest version last
        return folders.empty() ? std::filesystem::path() : folders.back();
    }

    static int free_port() {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(probe);
        return ntohs(address.sin_port);
    }

    // Runs a PostgreSQL program (as "postgres" when this is root); true when it exits 0.
    bool run_tool(const std::string& tool, const std::vector<std::string>& arguments) {
        // The log is opened before the program starts, as this user: it need not be the server user's.
        engine::ProgramDesc desc{.program = m_tools / tool, .arguments = arguments,
                                 .errors_file = m_folder.path() / (tool + ".log"), .working_folder = m_folder.path()};
        if (::geteuid() == 0) {
            desc.program = "/usr/sbin/runuser";
            desc.arguments = {"-u", "postgres", "--", (m_tools / tool).string()};
            desc.arguments.insert(desc.arguments.end(), arguments.begin(), arguments.end());
        }
        engine::ChildProcess child = engine::ChildProcess::run_program(desc);
        const engine::ChildExit exit = child.wait();
        return exit.exited && exit.code == 0;
    }

    void start() {
        m_tools = tool_folder();
        if (m_tools.empty()) {
            m_why_not = "PostgreSQL's programs are not installed (scripts/setup installs them)";
            return;
        }
        m_data = m_folder.path() / "data";
        std::filesystem::create_directories(m_data);
        if (::geteuid() == 0) {
            // The server's own user must reach and own its folder.
            std::filesystem::permissions(m_folder.path(), std::filesystem::perms::owner_all |
                                                              std::filesystem::perms::group_exec |
                                                              std::filesystem::perms::others_exec);
            run_program("/bin/chown", {"-R", "postgres:postgres", m_data.string()});
        }
        if (!run_tool("initdb", {"-D", m_data.string(), "-U", "postgres", "-A", "trust", "-E", "UTF8",
                                 "--locale=C", "--no-sync"})) {
            m_why_not = "initdb failed (see " + (m_folder.path() / "initdb.log").string() + ")";
            return;
        }
        // A port found free may be taken before the server binds it: a few tries.
        for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
            m_port = free_port();
            const std::string options = "-p " + std::to_string(m_port) + " -k " + m_data.string() +
                                        " -c listen_addresses=127.0.0.1 -c max_connections=64";
            m_running = run_tool("pg_ctl", {"-D", m_data.string(), "-l", (m_data / "server.log").string(), "-w",
                                            "-o", options, "start"});
        }
        if (!m_running) {
            m_why_not = "the PostgreSQL server did not start (see " + (m_data / "server.log").string() + ")";
        }
    }

    static void run_program(const std::string& program, const std::vector<std::string>& arguments) {
        engine::ChildProcess child = engine::ChildProcess::run_program({.program = program, .arguments = arguments});
        child.wait();
    }

    engine::TemporaryFolder m_folder;
    std::filesystem::path m_tools;
    std::filesystem::path m_data;
    int m_port = 0;
    bool m_running = false;
    int m_databases = 0;
    std::string m_why_not;
};

} // namespace services_test
