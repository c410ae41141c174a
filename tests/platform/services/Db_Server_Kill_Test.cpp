// The local server killed with SIGKILL in the middle of a stream of writes loses none that it had
// acknowledged, and serves the same tree after a restart, on either store.
#include "Db_Store_Fixture.h"
#include "platform/services/RestDatabase.h"

#include <atomic>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <vector>

namespace {

using services_test::Db_Process;
using services_test::drain_until;

// Nothing is added to the base: its SetUp starts a server on a fresh store of the parameter's
// kind, and skips the test when that store cannot be had.
class DbServerKill : public services_test::Db_Store_Test {};

TEST_P(DbServerKill, AKilledServerLosesNoAcknowledgedWrite) {
    Db_Process& server = *this->server;
    // Read before the kill so that the restart can ask for the same port; passing 0 would take any
    // free one.
    const int port = server.port();
    // Declared outside the block because the reply callbacks hold a reference to it and the checks
    // after the restart still need it.
    std::set<int> acknowledged;
    {
        engine::MainThreadQueue queue;
        engine::RestDatabase db(
            {.url = server.url(), .timeout_ms = 2000, .connect_timeout_ms = 500, .shutdown_grace_ms = 0}, queue);
        constexpr int WRITES = 400;
        int answered = 0;
        for (int i = 0; i < WRITES; ++i) {
            db.put("Users/w" + std::to_string(i), R"({"point":)" + std::to_string(i) + R"(,"at":{".sv":"timestamp"}})",
                   [&acknowledged, &answered, i](const engine::DatabaseReply& reply) {
                       // Failures count here too, so the second drain can finish once the server
                       // is dead; only an ok reply puts the write under the promise checked below.
                       ++answered;
                       if (reply.ok) {
                           acknowledged.insert(i);
                       }
                   });
        }
        // Kill it once some writes, but not all, have been answered.
        ASSERT_TRUE(drain_until(queue, [&acknowledged] { return acknowledged.size() >= 40; }));
        // Returns only after the process has ended, so the restart does not compete with it for
        // the port or the store.
        server.kill();
        ASSERT_TRUE(drain_until(queue, [&answered] { return answered == WRITES; }));
    }
    // The set now holds at least 40 writes. Had all 400 been acknowledged, the kill would have
    // interrupted nothing and the checks below would prove little.
    ASSERT_LT(acknowledged.size(), 400u) << "the kill came too late to test anything";

    // The process object keeps its store arguments, so this start opens the tree the killed server
    // left behind.
    server.start(port);
    engine::MainThreadQueue queue;
    engine::RestDatabase db({.url = server.url()}, queue);
    std::optional<engine::DatabaseReply> reply;
    db.get("Users", [&reply](const engine::DatabaseReply& answer) { reply = answer; });
    ASSERT_TRUE(drain_until(queue, [&reply] { return reply.has_value(); }));
    ASSERT_TRUE(reply->ok) << reply->error;
    const nlohmann::json users = nlohmann::json::parse(reply->body);
    // Checked in one direction only: a write may have been stored while its reply was lost, so
    // extra keys under Users are no failure.
    for (const int i : acknowledged) {
        const std::string key = "w" + std::to_string(i);
        ASSERT_TRUE(users.contains(key)) << "acknowledged write " << i << " was lost";
        EXPECT_EQ(users[key]["point"], i);
        // The placeholder object sent as "at" must have been stored as a resolved number.
        EXPECT_TRUE(users[key]["at"].is_number_integer());
    }
}

// Many clients at once, so the writes the kill interrupts share their commits.
TEST_P(DbServerKill, AKilledServerUnderConcurrentLoadLosesNoAcknowledgedWrite) {
    Db_Process& server = *this->server;
    const int port = server.port();
    constexpr int CLIENTS = 16;
    constexpr int MOST_WRITES = 2000; // each client's bound, far past the kill
    // Sized before the threads start, so each client appends to its own vector without a lock and
    // the outer vector never moves.
    std::vector<std::vector<int>> acknowledged(CLIENTS);
    std::atomic<int> total{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([c, port, &acknowledged, &total] {
            services_test::Raw_Connection connection(port);
            for (int i = 0; i < MOST_WRITES; ++i) {
                const std::string value = R"({"point":)" + std::to_string(i) + R"(,"at":{".sv":"timestamp"}})";
                const services_test::Raw_Reply reply =
                    connection.request("PUT", "/Load/c" + std::to_string(c) + "_" + std::to_string(i) + ".json", value);
                // The first failed request ends this client, and its write stays unrecorded
                // because it was never acknowledged.
                if (reply.status != 200) {
                    return; // the server is gone
                }
                acknowledged[c].push_back(i);
                ++total;
            }
        });
    }
    while (total < 300) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server.kill();
    // After the joins no thread touches the vectors, so they can be read without a lock.
    for (std::thread& client : clients) {
        client.join();
    }
    // The bound is 16 * 2000 = 32000 writes; reaching it would mean every client finished before
    // the kill.
    ASSERT_LT(total, CLIENTS * MOST_WRITES) << "the kill came too late to test anything";

    server.start(port);
    const services_test::Raw_Reply reply = services_test::raw_request(server.port(), "GET", "/Load.json");
    ASSERT_EQ(reply.status, 200);
    const nlohmann::json load = nlohmann::json::parse(reply.body);
    for (int c = 0; c < CLIENTS; ++c) {
        for (const int i : acknowledged[c]) {
            const std::string key = "c" + std::to_string(c) + "_" + std::to_string(i);
            ASSERT_TRUE(load.contains(key)) << "acknowledged write " << key << " was lost";
            EXPECT_EQ(load[key]["point"], i);
        }
    }
}

// Each test above runs once per store, with "Sqlite" or "Postgres" ending its name.
INSTANTIATE_TEST_SUITE_P(Stores, DbServerKill,
                         ::testing::Values(services_test::Store_Kind::SQLITE, services_test::Store_Kind::POSTGRES),
                         services_test::store_name);

} // namespace
