#pragma once
// Test helper: a PostgreSQL server of its own for the tests of the PostgreSQL store, made in a temporary
// folder (initdb) and started on a free loopback port (pg_ctl), then stopped again: only the server this
// made, by its own data folder. initdb and pg_ctl refuse to run as root, so as root they run as the
// system's "postgres" user (runuser). `available()` is false, with the reason in `why_not()`, when
// Debian's PostgreSQL programs are not installed or the server does not start; tests then skip.
//
// One per test program (`shared()`), made on first use, unless the environment variable
// KALABALIK_TEST_POSTGRES names the file a `Local_Postgres::start_detached` left (ctest's fixture does,
// so all test programs of a run share one server, which the fixture's stop ends). Each caller takes a
// fresh database of it.

#include "platform/base/ChildProcess.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace services_test {

class Local_Postgres {
  public:
    /// The program's one server: the run's shared one, else one started now and stopped at exit.
    static Local_Postgres& shared() {
        static Local_Postgres server = [] {
            Local_Postgres made;
            const char* shared_file = std::getenv("KALABALIK_TEST_POSTGRES");
            if (shared_file == nullptr || !made.attach(shared_file)) {
                made.start(true);
            }
            return made;
        }();
        return server;
    }
    /// Starts a server that outlives this process, and writes where it is to FILE; false when it cannot.
    static bool start_detached(const std::filesystem::path& file, std::string& why_not) {
        Local_Postgres server;
        server.start(false);
        why_not = server.why_not();
        if (!server.available()) {
            server.m_owned = true; // nothing runs: its folder goes
            return false;
        }
        std::ofstream out(file);
        out << server.m_port << "\n" << server.m_folder.string() << "\n";
        return bool(out);
    }
    /// Stops the server FILE names (as `start_detached` wrote it) and removes its folder.
    static bool stop_detached(const std::filesystem::path& file) {
        Local_Postgres server;
        if (!server.attach(file)) {
            return false;
        }
        server.m_owned = true; // its destructor now stops it
        return true;
    }

    Local_Postgres(Local_Postgres&& other) noexcept { *this = std::move(other); }
    Local_Postgres& operator=(Local_Postgres&& other) noexcept {
        std::swap(m_tools, other.m_tools);
        std::swap(m_folder, other.m_folder);
        std::swap(m_port, other.m_port);
        std::swap(m_running, other.m_running);
        std::swap(m_owned, other.m_owned);
        std::swap(m_databases, other.m_databases);
        std::swap(m_why_not, other.m_why_not);
        return *this;
    }
    ~Local_Postgres() {
        if (!m_owned) {
            return;
        }
        if (m_running) {
            // At once, with no shutdown checkpoint: the folder goes next, with everything in it.
            run_tool("pg_ctl", {"-D", (m_folder / "data").string(), "-m", "immediate", "-w", "stop"});
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    [[nodiscard]] bool available() const { return m_running; }
    [[nodiscard]] const std::string& why_not() const { return m_why_not; }

    /// The address of a new, empty database (postgres://...), or "" when it could not be made.
    std::string fresh_database() {
        // Unique across the processes that share the server.
        const std::string name = "kalabalik_test_" + std::to_string(::getpid()) + "_" + std::to_string(++m_databases);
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
    Local_Postgres() = default;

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

    // Uses the server FILE describes, if it answers; this process will not stop it.
    bool attach(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::string folder;
        if (!(in >> m_port >> folder)) {
            return false;
        }
        m_folder = folder;
        m_tools = tool_folder();
        m_running = !m_tools.empty() && run_tool("pg_isready", {"-h", "127.0.0.1", "-p", std::to_string(m_port)});
        return m_running;
    }

    // Runs a PostgreSQL program (as "postgres" when this is root); true when it exits 0.
    bool run_tool(const std::string& tool, const std::vector<std::string>& arguments) {
        // The log is opened before the program starts, as this user: it need not be the server user's.
        engine::ProgramDesc desc{.program = m_tools / tool,
                                 .arguments = arguments,
                                 .errors_file = m_folder / (tool + "-" + std::to_string(::getpid()) + ".log"),
                                 .working_folder = m_folder};
        if (::geteuid() == 0) {
            desc.program = "/usr/sbin/runuser";
            desc.arguments = {"-u", "postgres", "--", (m_tools / tool).string()};
            desc.arguments.insert(desc.arguments.end(), arguments.begin(), arguments.end());
        }
        engine::ChildProcess child = engine::ChildProcess::run_program(desc);
        const engine::ChildExit exit = child.wait();
        return exit.exited && exit.code == 0;
    }

    void start(bool owned) {
        m_owned = owned;
        m_tools = tool_folder();
        if (m_tools.empty()) {
            m_why_not = "PostgreSQL's programs are not installed (scripts/setup installs them)";
            return;
        }
        char name[] = "/tmp/kalabalik-postgres-XXXXXX";
        if (::mkdtemp(name) == nullptr) {
            m_why_not = "no temporary folder";
            return;
        }
        m_folder = name;
        const std::filesystem::path data = m_folder / "data";
        std::filesystem::create_directories(data);
        if (::geteuid() == 0) {
            // The server's own user must reach and own its folder.
            std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::group_exec |
                                                       std::filesystem::perms::others_exec);
            engine::ChildProcess::run_program(
                {.program = "/bin/chown", .arguments = {"-R", "postgres:postgres", data.string()}})
                .wait();
        }
        if (!run_tool("initdb", {"-D", data.string(), "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C",
                                 "--no-sync"})) {
            m_why_not = "initdb failed (its log is in " + m_folder.string() + ")";
            return;
        }
        // A port found free may be taken before the server binds it: a few tries.
        for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
            m_port = free_port();
            const std::string options = "-p " + std::to_string(m_port) + " -k " + data.string() +
                                        " -c listen_addresses=127.0.0.1 -c max_connections=200";
            m_running = run_tool(
                "pg_ctl", {"-D", data.string(), "-l", (data / "server.log").string(), "-w", "-o", options, "start"});
        }
        if (!m_running) {
            m_why_not = "the PostgreSQL server did not start (see " + (data / "server.log").string() + ")";
        }
    }

    std::filesystem::path m_tools;
    std::filesystem::path m_folder;
    int m_port = 0;
    bool m_running = false;
    bool m_owned = false;
    int m_databases = 0;
    std::string m_why_not;
};

} // namespace services_test
