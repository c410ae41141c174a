// Without --db-url the game serves its own tournament store, in its process and on its data folder,
// through the same protocol, on a port the system picks; it never looks for a server on a fixed port.
#include "Sqlite_Leaf_Store.h"
#include "app/Embedded_Database.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/services/RestDatabase.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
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

// (No probe of the old fixed port: on a shared machine other programs' games still knock on it.)
TEST(EmbeddedDatabase, TheGameKeepsItsRecordInItsDataFolderThroughItsOwnServer) {
    const engine::TemporaryFolder folder("kalabalik-embedded");
    engine::ChildProcess game =
        engine::ChildProcess::run_program({.program = KALABALIK_BINARY,
                                           .arguments = {"--headless", "--autoplay", "--seed", "3", "--seconds", "20",
                                                         "--data-dir", (folder.path() / "data").string()}});
    const engine::ChildExit exit = game.wait();
    ASSERT_TRUE(exit.exited && exit.code == 0) << exit.shell_code();
    std::ifstream log(folder.path() / "data" / "kalabalik.log");
    const std::string lines((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("database.sqlite served on http://127.0.0.1:"), std::string::npos) << lines;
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
