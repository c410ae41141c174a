// The local server killed with SIGKILL in the middle of a stream of writes loses none that it had
// acknowledged, and serves the same tree after a restart, on either store.
#include "Db_Store_Fixture.h"
#include "platform/services/RestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <set>

namespace {

using services_test::Db_Process;
using services_test::drain_until;

class DbServerKill : public services_test::Db_Store_Test {};

TEST_P(DbServerKill, AKilledServerLosesNoAcknowledgedWrite) {
    Db_Process& server = *this->server;
    const int port = server.port();
    std::set<int> acknowledged;
    {
        engine::MainThreadQueue queue;
        engine::RestDatabase db({.url = server.url(), .timeout_ms = 2000, .connect_timeout_ms = 500,
                                 .shutdown_grace_ms = 0},
                                queue);
        constexpr int WRITES = 400;
        int answered = 0;
        for (int i = 0; i < WRITES; ++i) {
            db.put("Users/w" + std::to_string(i), R"({"point":)" + std::to_string(i) + R"(,"at":{".sv":"timestamp"}})",
                   [&acknowledged, &answered, i](const engine::DatabaseReply& reply) {
                       ++answered;
                       if (reply.ok) {
                           acknowledged.insert(i);
                       }
                   });
        }
        // Kill it once some writes, but not all, have been answered.
        ASSERT_TRUE(drain_until(queue, [&acknowledged] { return acknowledged.size() >= 40; }));
        server.kill();
        ASSERT_TRUE(drain_until(queue, [&answered] { return answered == WRITES; }));
    }
    ASSERT_LT(acknowledged.size(), 400u) << "the kill came too late to test anything";

    server.start(port);
    engine::MainThreadQueue queue;
    engine::RestDatabase db({.url = server.url()}, queue);
    std::optional<engine::DatabaseReply> reply;
    db.get("Users", [&reply](const engine::DatabaseReply& answer) { reply = answer; });
    ASSERT_TRUE(drain_until(queue, [&reply] { return reply.has_value(); }));
    ASSERT_TRUE(reply->ok) << reply->error;
    const nlohmann::json users = nlohmann::json::parse(reply->body);
    for (const int i : acknowledged) {
        const std::string key = "w" + std::to_string(i);
        ASSERT_TRUE(users.contains(key)) << "acknowledged write " << i << " was lost";
        EXPECT_EQ(users[key]["point"], i);
        EXPECT_TRUE(users[key]["at"].is_number_integer());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DbServerKill,
                         ::testing::Values(services_test::Store_Kind::SQLITE, services_test::Store_Kind::POSTGRES),
                         services_test::store_name);

} // namespace
