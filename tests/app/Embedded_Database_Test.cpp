// Without --db-url the game serves its own tournament store, in its process and on its data folder,
// through the same protocol, on a port the system picks; it never looks for a server on a fixed port.
#include "app/Embedded_Database.h"

#include "Sqlite_Leaf_Store.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/services/RestDatabase.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

namespace {

engine::DatabaseReply wait_for(engine::MainThreadQueue& queue, std::optional<engine::DatabaseReply>& reply) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120); // a hang guard only
    while (!reply && std::chrono::steady_clock::now() < deadline) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return reply.value_or(engine::DatabaseReply{.error = "no answer"});
}

// Listens on 127.0.0.1:PORT while it lives, if that port is free; `connected()` tells whether anyone came.
class Port_Probe {
  public:
    explicit Port_Probe(int port) : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listening = ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(m_socket, 16) == 0;
    }
    ~Port_Probe() { ::close(m_socket); }
    Port_Probe(const Port_Probe&) = delete;
    Port_Probe& operator=(const Port_Probe&) = delete;
    [[nodiscard]] bool listening() const { return m_listening; }
    [[nodiscard]] bool connected() const {
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client >= 0) {
            ::close(client);
        }
        return client >= 0;
    }

  private:
    int m_socket;
    bool m_listening = false;
};

TEST(EmbeddedDatabase, TheGameKeepsItsRecordInItsDataFolderAndAsksNoFixedPort) {
    const engine::TemporaryFolder folder("kalabalik-embedded");
    // The port the game used to assume; probed only where it is free on this machine.
    const Port_Probe old_port(9000);
    engine::ChildProcess game = engine::ChildProcess::run_program(
        {.program = KALABALIK_BINARY,
         .arguments = {"--headless", "--autoplay", "--seed", "3", "--seconds", "20", "--data-dir",
                       (folder.path() / "data").string()}});
    const engine::ChildExit exit = game.wait();
    ASSERT_TRUE(exit.exited && exit.code == 0) << exit.shell_code();
    if (old_port.listening()) {
        EXPECT_FALSE(old_port.connected()) << "the game asked for a server on port 9000";
    }
    // The autopilot confirmed a name, and the record the game made is in the data folder's store.
    db_server::Sqlite_Leaf_Store store(folder.path() / "data" / "database.sqlite");
    const std::vector<db_server::Leaf> users = store.read_subtree("/Users");
    ASSERT_FALSE(users.empty());
    bool named = false;
    for (const db_server::Leaf& leaf : users) {
        named = named || (leaf.path.ends_with("/username") && leaf.value.find("OTOP") != std::string::npos);
    }
    EXPECT_TRUE(named) << users.front().path << " = " << users.front().value;
}

TEST(EmbeddedDatabase, EachServesItsFileOnAPortOfItsOwnThroughTheProtocol) {
    const engine::TemporaryFolder folder("kalabalik-embedded");
    Embedded_Database first(folder.path() / "first.sqlite");
    Embedded_Database second(folder.path() / "second.sqlite");
    ASSERT_FALSE(first.url().empty());
    ASSERT_FALSE(second.url().empty());
    EXPECT_NE(first.url(), second.url());
    EXPECT_TRUE(first.url().starts_with("http://127.0.0.1:"));
    engine::MainThreadQueue queue;
    engine::RestDatabase db({.url = first.url()}, queue);
    std::optional<engine::DatabaseReply> written;
    std::optional<engine::DatabaseReply> read;
    db.put("Users/a", R"({"point":3,"at":{".sv":"timestamp"}})",
           [&written](const engine::DatabaseReply& reply) { written = reply; });
    db.get("Users/a/point", [&read](const engine::DatabaseReply& reply) { read = reply; });
    EXPECT_TRUE(wait_for(queue, written).ok);
    EXPECT_EQ(wait_for(queue, read).body, "3");
    EXPECT_TRUE(db_server::Sqlite_Leaf_Store(folder.path() / "second.sqlite").read_subtree("").empty());
}

TEST(EmbeddedDatabase, AFileItMustNotUseLeavesTheGameWithoutAStore) {
    const engine::TemporaryFolder folder("kalabalik-embedded");
    const auto file = folder.path() / "database.sqlite";
    std::ofstream(file) << "not a database, and longer than a header of one would be..............................."
                           "..............................................................................";
    engine::LogCapture log;
    const Embedded_Database database(file);
    EXPECT_TRUE(database.url().empty());
    EXPECT_EQ(log.count(engine::LogLevel::WARNING, "tournament database:"), 1);
}

} // namespace
