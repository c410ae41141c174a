// What a hostile client did to the local database server, each case answered as the protocol says
// while the server stays up and keeps serving everyone else.
#include "Db_Store_Fixture.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using services_test::Db_Process;
using services_test::Raw_Connection;
using services_test::Raw_Reply;
using services_test::raw_request;
using services_test::Temp_Folder;

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs SQL on FILE directly, as another program sharing the file would.
void run_sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string reason = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << reason;
}

std::string repeated_path(const std::string& segment, int count) {
    std::string path = segment;
    for (int i = 1; i < count; ++i) {
        path += "/" + segment;
    }
    return path;
}

// On either store.
class DbServerFaults : public services_test::Db_Store_Test {
  protected:
    // The server is still up and writes still commit.
    void expect_serving() {
        EXPECT_EQ(send("PUT", "/alive.json", "1").status, 200);
        EXPECT_EQ(send("GET", "/alive.json").body, "1");
    }
};

TEST_P(DbServerFaults, PathsAndKeysDeeperThanTheTreeMayGrowAreRefused) {
    const struct {
        const char* what;
        std::string method, target, body;
    } cases[] = {
        {"a PATCH key of 200,000 segments", "PATCH", "/deep.json", json{{repeated_path("a", 200'000), 1}}.dump()},
        {"a PATCH key that goes past the limit under its path", "PATCH", "/" + repeated_path("b", 20) + ".json",
         json{{repeated_path("c", 20), 1}}.dump()},
        {"a URL of 40 segments", "PUT", "/" + repeated_path("d", 40) + ".json", "1"},
        {"a shallow path with a deep value", "PUT", "/" + repeated_path("e", 30) + ".json", R"({"x":{"y":{"z":1}}})"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(send(entry.method, entry.target, entry.body).status, 400);
    }
    // Nothing was written, and reading every ancestor still works.
    for (const char* ancestor : {"/.json", "/deep.json", "/b.json", "/d/d.json", "/e.json"}) {
        const Raw_Reply reply = send("GET", ancestor);
        EXPECT_EQ(reply.status, 200) << ancestor;
        EXPECT_EQ(reply.body, "null") << ancestor;
    }
    // The deepest path the tree allows is written and read back.
    EXPECT_EQ(send("PUT", "/" + repeated_path("f", 32) + ".json", "7").status, 200);
    EXPECT_EQ(send("GET", "/f/f.json").status, 200);
    expect_serving();
}

TEST_P(DbServerFaults, KeysThatAreNotUtf8AreRefusedFromTheUrlAsFromBodies) {
    const struct {
        const char* what;
        std::string target, body;
    } cases[] = {
        {"a lone continuation byte in the URL", "/v/%FF.json", "1"},
        {"a truncated sequence in the URL", "/v/a%C3.json", "1"},
        {"an overlong slash in the URL", "/v/%C0%AF.json", "1"},
        {"a lone byte in a body's key", "/v.json", "{\"\xff\":1}"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(send("PUT", entry.target, entry.body).status, 400);
    }
    EXPECT_EQ(send("PUT", "/v/%C4%B1.json", "1").status, 200); // "ı", two bytes of UTF-8
    const Raw_Reply reply = send("GET", "/v.json");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"\xc4\xb1\":1}");
    expect_serving();
}

INSTANTIATE_TEST_SUITE_P(Stores, DbServerFaults,
                         ::testing::Values(services_test::Store_Kind::SQLITE, services_test::Store_Kind::POSTGRES),
                         services_test::store_name);

TEST(DbServerFile, AWriteThatFailsMidTransactionLeavesNoTransactionOpen) {
    Temp_Folder folder;
    const auto file = folder.path() / "tree.db";
    // A file that another program wrote a leaf into that is not UTF-8: reading its parent cannot succeed.
    run_sql(file, "CREATE TABLE nodes (path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;"
                  "INSERT INTO nodes VALUES ('/v/' || CAST(x'ff' AS TEXT), '1');");
    Db_Process server(file);
    ASSERT_NE(server.port(), 0) << server.line();
    raw_request(server.port(), "PUT", "/v.json", "2", "if-match: 0000000000000000\r\n");
    raw_request(server.port(), "PATCH", "/v.json", R"({"w":1})", "if-match: 0000000000000000\r\n");
    EXPECT_EQ(raw_request(server.port(), "PUT", "/other.json", "3").status, 200);
    EXPECT_EQ(raw_request(server.port(), "GET", "/other.json").body, "3");
}

TEST(DbServerFile, ASecondServerOnATakenPortEndsWithOneLine) {
    Temp_Folder folder;
    Db_Process first(folder.path() / "first.db");
    ASSERT_NE(first.port(), 0) << first.line();
    const services_test::Db_Run second = services_test::run_db_to_exit(
        {"--port", std::to_string(first.port()), "--data", (folder.path() / "second.db").string()});
    EXPECT_TRUE(second.exit.exited);
    EXPECT_EQ(second.exit.code, 1) << second.errors;
    EXPECT_EQ(std::count(second.errors.begin(), second.errors.end(), '\n'), 1) << second.errors;
    EXPECT_NE(second.errors.find(std::to_string(first.port())), std::string::npos) << second.errors;
    EXPECT_EQ(raw_request(first.port(), "PUT", "/still.json", "1").status, 200);
}

TEST(DbServerFile, AFileWithAForeignNodesTableIsRefusedUntouched) {
    Temp_Folder folder;
    const auto file = folder.path() / "foreign.db";
    run_sql(file, "CREATE TABLE nodes (id INTEGER PRIMARY KEY, payload BLOB);"
                  "INSERT INTO nodes VALUES (1, x'00ff');");
    const std::string before = file_bytes(file);
    const services_test::Db_Run run = services_test::run_db_to_exit({"--port", "0", "--data", file.string()});
    EXPECT_TRUE(run.exit.exited);
    EXPECT_EQ(run.exit.code, 1) << run.errors;
    EXPECT_NE(run.errors.find(file.string()), std::string::npos) << run.errors;
    EXPECT_EQ(file_bytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

TEST(DbServerPostgres, ADatabaseWithAForeignNodesTableIsRefusedUntouched) {
    services_test::Local_Postgres& postgres = services_test::Local_Postgres::shared();
    if (!postgres.available()) {
        GTEST_SKIP() << postgres.why_not();
    }
    const std::string address = postgres.fresh_database();
    ASSERT_FALSE(address.empty());
    ASSERT_TRUE(postgres.run_sql(address, "CREATE TABLE nodes (id integer PRIMARY KEY, payload bytea);"
                                          "INSERT INTO nodes VALUES (1, '\\x00ff')"));
    const services_test::Db_Run run = services_test::run_db_to_exit({"--port", "0", "--store", address});
    EXPECT_TRUE(run.exit.exited);
    EXPECT_EQ(run.exit.code, 1) << run.errors;
    EXPECT_NE(run.errors.find("nodes table is not this database's"), std::string::npos) << run.errors;
    ASSERT_TRUE(postgres.run_sql(address, "DO $$ BEGIN IF (SELECT count(*) FROM nodes WHERE id = 1 AND payload = "
                                          "'\\x00ff') <> 1 THEN RAISE 'changed'; END IF; END $$"));
}

TEST(DbServerPostgres, ThePasswordOfTheStoresAddressIsNeverShown) {
    services_test::Local_Postgres& postgres = services_test::Local_Postgres::shared();
    if (!postgres.available()) {
        GTEST_SKIP() << postgres.why_not();
    }
    const std::string address = postgres.fresh_database();
    ASSERT_FALSE(address.empty());
    // The test server trusts loopback, so any password connects; a wrong database name fails to.
    const std::string with_password = "postgres://postgres:s3cret-pw@" + address.substr(address.find('@') + 1);
    const struct {
        const char* what;
        std::string store;
        bool starts;
    } cases[] = {
        {"the line it listens with", with_password, true},
        {"the line it fails with", with_password + "_missing", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const services_test::Db_Run run = services_test::run_db_to_exit({"--port", "0", "--store", entry.store});
        EXPECT_EQ(run.errors.find("listening on") != std::string::npos, entry.starts) << run.errors;
        EXPECT_EQ(run.errors.find("s3cret"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("postgres:***@"), std::string::npos) << run.errors;
    }
}

TEST(DbServerPostgres, ConnectionsTheDatabaseDropsAreMadeAgain) {
    services_test::Local_Postgres& postgres = services_test::Local_Postgres::shared();
    if (!postgres.available()) {
        GTEST_SKIP() << postgres.why_not();
    }
    const std::string address = postgres.fresh_database();
    ASSERT_FALSE(address.empty());
    Db_Process server({}, 0, {"--store", address});
    ASSERT_NE(server.port(), 0) << server.line();
    ASSERT_EQ(raw_request(server.port(), "PUT", "/a.json", "1").status, 200);
    ASSERT_EQ(raw_request(server.port(), "GET", "/a.json").body, "1");
    // As a restart of the database would: every connection but the one asking is ended.
    ASSERT_TRUE(postgres.run_sql(address, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                          "current_database() AND pid <> pg_backend_pid()"));
    EXPECT_EQ(raw_request(server.port(), "PUT", "/a.json", "2").status, 200);
    EXPECT_EQ(raw_request(server.port(), "GET", "/a.json").body, "2");
}

TEST_P(DbServerFaults, EveryConditionalWriteChecksItsTag) {
    const struct {
        const char* what;
        std::string method, target, body;
        json after; ///< /c once the write with a fresh tag is done
    } cases[] = {
        {"PUT", "PUT", "/c.json", R"({"point":9})", {{"point", 9}}},
        {"PATCH", "PATCH", "/c.json", R"({"extra":1})", {{"point", 2}, {"extra", 1}}},
        {"DELETE", "DELETE", "/c.json", "", nullptr},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        ASSERT_EQ(send("PUT", "/c.json", R"({"point":1})").status, 200);
        const std::string stale = etag_of("/c.json");
        ASSERT_FALSE(stale.empty());
        ASSERT_EQ(send("PUT", "/c/point.json", "2").status, 200); // someone else writes in between
        const Raw_Reply refused = send(entry.method, entry.target, entry.body, "if-match: " + stale + "\r\n");
        EXPECT_EQ(refused.status, 412);
        EXPECT_EQ(json::parse(refused.body), json({{"point", 2}}));
        EXPECT_EQ(json::parse(send("GET", "/c.json").body), json({{"point", 2}}));
        const Raw_Reply written =
            send(entry.method, entry.target, entry.body, "if-match: " + etag_of("/c.json") + "\r\n");
        EXPECT_EQ(written.status, 200);
        EXPECT_EQ(json::parse(send("GET", "/c.json").body), entry.after);
    }
}

TEST_P(DbServerFaults, AChunkedBodyIsHeldToTheSameLimit) {
    Raw_Connection connection(server->port());
    ASSERT_TRUE(connection.connected());
    connection.send("PUT /big.json HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n");
    // 2.5 MB of one JSON string in 64 KB chunks; the server may stop reading (and close) part-way.
    std::string chunk(64 << 10, 'x');
    connection.send("1\r\n\"\r\n");
    for (int i = 0; i < 40; ++i) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        if (!connection.send(size) || !connection.send(chunk) || !connection.send("\r\n")) {
            break;
        }
    }
    connection.send("1\r\n\"\r\n0\r\n\r\n");
    EXPECT_EQ(connection.read_reply().status, 413);
    EXPECT_EQ(send("GET", "/big.json").body, "null");
    expect_serving();
}

TEST_P(DbServerFaults, SlowClientsHoldNobodyElseUp) {
    // Many connections that each send a header line now and then, and never finish a request.
    constexpr int SLOW_CLIENTS = 64;
    std::atomic<int> started{0};
    std::atomic<bool> answered{false};
    std::atomic<bool> gave_up{false};
    std::vector<std::thread> tricklers;
    for (int i = 0; i < SLOW_CLIENTS; ++i) {
        tricklers.emplace_back([this, &started, &answered, &gave_up] {
            Raw_Connection connection(server->port());
            connection.send("GET /slow.json HTTP/1.1\r\n");
            ++started;
            // Bounded: 20 s of trickling at most, as long as nobody else has been answered.
            for (int line = 0; line < 200 && !answered; ++line) {
                if (!connection.send("X-Slow: 1\r\n")) {
                    return; // the server let this one go
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (!answered) {
                gave_up = true;
            }
        });
    }
    while (started < SLOW_CLIENTS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Raw_Reply reply = send("PUT", "/fast.json", "1");
    const bool answered_while_slow_clients_wait = !gave_up;
    answered = true;
    for (std::thread& trickler : tricklers) {
        trickler.join();
    }
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(answered_while_slow_clients_wait) << "the write was answered only once the slow clients gave up";
}

} // namespace

namespace {

TEST(DbServerBounds, HeldConnectionsAreCountedAndCutAtTheRequestTimeout) {
    Temp_Folder folder;
    Db_Process server(folder.path() / "tree.db", 0, {"--request-timeout-ms", "1000", "--max-connections", "4"});
    ASSERT_NE(server.port(), 0) << server.line();
    std::vector<std::unique_ptr<Raw_Connection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<Raw_Connection>(server.port()));
        ASSERT_TRUE(held.back()->send("GET /held.json HTTP/1.1\r\n"));
    }
    // Each held connection is answered 408 and closed once its request has taken too long; until then
    // a fifth is turned away at once. (Every held one was accepted before the fifth: one accept loop.)
    EXPECT_EQ(raw_request(server.port(), "GET", "/.json").status, 503);
    for (auto& connection : held) {
        EXPECT_EQ(connection->read_reply().status, 408);
        EXPECT_TRUE(connection->wait_for_close());
    }
    held.clear();
    Raw_Reply reply;
    // The server's count falls as each cut connection's thread ends: a new request may still meet a 503.
    for (int attempt = 0; attempt < 1000 && (reply = raw_request(server.port(), "GET", "/.json")).status == 503;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(reply.status, 200);
}

} // namespace
