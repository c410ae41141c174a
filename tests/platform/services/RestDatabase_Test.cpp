// The REST client against the local server: the protocol's four verbs, server timestamps, conditional
// writes, completions on the main thread, and every fault a server or the network can throw at it.
#include "Fault_Server.h"
#include "Local_Db.h"
#include "platform/base/Log.h"
#include "platform/services/RestDatabase.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace {

using engine::DatabaseReply;
using nlohmann::json;
using services_test::Db_Process;
using services_test::drain_until;
using services_test::Fault;
using services_test::Fault_Server;
using services_test::Temp_Folder;

// Wall-clock milliseconds since the Unix epoch, not a steady clock, because the timestamp test
// compares them with the time the server writes into a record.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One request's reply, awaited by draining the queue.
struct Await {
    // Empty until the completion has run, which keeps "no answer yet" apart from an answer that
    // reports a failure.
    std::optional<DatabaseReply> reply;
    // The completion captures this object's address, so an Await must stay alive and in place
    // until the queue has run it. A second completion from the same Await would overwrite the
    // first reply.
    engine::DatabaseCompletion done() {
        return [this](const DatabaseReply& answer) { reply = answer; };
    }
    // Runs the queue on the calling thread until the reply is there. A timeout is recorded as a
    // test failure but does not end the test: the caller gets a reply with the error "no
    // completion" and goes on to its own checks.
    DatabaseReply wait(engine::MainThreadQueue& queue, double seconds = 5.0) {
        EXPECT_TRUE(drain_until(
            queue, [this] { return reply.has_value(); }, seconds));
        return reply.value_or(DatabaseReply{.error = "no completion"});
    }
};

// Member order matters: the server needs the folder for its tree file, and the client needs the
// server's URL and the queue. Destruction runs in reverse, so the client goes first while its
// queue and server still exist. Each test gets a new fixture, and so a new folder and server
// process.
class RestDatabaseTest : public ::testing::Test {
  protected:
    Temp_Folder folder;
    Db_Process server{folder.path() / "tree.db"};
    engine::MainThreadQueue queue;
    engine::RestDatabase db{{.url = server.url()}, queue};

    // Fetches a path and parses it. A failed reply is only recorded, so parsing still runs on
    // whatever body came back.
    json read(const std::string& path) {
        Await read;
        db.get(path, read.done());
        const DatabaseReply reply = read.wait(queue);
        EXPECT_TRUE(reply.ok) << reply.error;
        // An empty body is not valid JSON and would make the parse throw, so it is read as null,
        // the same value the tests expect for a path that holds nothing.
        return json::parse(reply.body.empty() ? "null" : reply.body);
    }
    DatabaseReply put(const std::string& path, const std::string& value) {
        Await put;
        db.put(path, value, put.done());
        return put.wait(queue);
    }
};

TEST_F(RestDatabaseTest, TheServerListensOnLoopbackOnlyAndSaysWhere) {
    ASSERT_NE(server.port(), 0) << server.line();
    EXPECT_NE(server.line().find("listening on http://127.0.0.1:"), std::string::npos);
    // The kernel's table of listening sockets: the server's port is bound to 127.0.0.1 and nothing else.
    char port_hex[8];
    // The kernel's tables print ports as four uppercase hex digits, so port 8080 has to be looked
    // up as 1F90.
    std::snprintf(port_hex, sizeof port_hex, "%04X", server.port());
    std::vector<std::string> local_addresses;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        // The first line of each table is its column heading, so it is read and dropped.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            // The colon in the suffix makes the whole port field match, not just the end of an
            // address.
            if (state == "0A" && local.ends_with(std::string(":") + port_hex)) { // 0A: listening
                local_addresses.push_back(local.substr(0, local.find(':')));
            }
        }
    }
    // Comparing the whole list also fails on a second listener: a wildcard bind would show as
    // 00000000, and an IPv6 one would add a longer entry from the tcp6 table.
    EXPECT_EQ(local_addresses, std::vector<std::string>{"0100007F"}); // 127.0.0.1, little-endian
}

TEST_F(RestDatabaseTest, PutPatchGetAndDeleteWorkOnTheTree) {
    ASSERT_TRUE(put("Users/a", R"({"username":"x","point":1})").ok);
    EXPECT_EQ(read("Users/a"), json({{"username", "x"}, {"point", 1}}));
    Await patch;
    // A patch merges at the top level: point goes from 1 to 7, extra is added, and username, which
    // the patch does not name, stays.
    db.patch("Users/a", R"({"point":7,"extra":{"deep":true}})", patch.done());
    ASSERT_TRUE(patch.wait(queue).ok);
    EXPECT_EQ(read("Users/a"), json({{"username", "x"}, {"point", 7}, {"extra", {{"deep", true}}}}));
    EXPECT_EQ(read("Users/a/point"), json(7));
    EXPECT_EQ(read("Users"), json({{"a", {{"username", "x"}, {"point", 7}, {"extra", {{"deep", true}}}}}}));
    // A leaf written over replaces the whole subtree; a value written under a leaf replaces the leaf.
    ASSERT_TRUE(put("Users/a/extra", "5").ok);
    ASSERT_TRUE(put("Users/a/point/inner", "1").ok);
    EXPECT_EQ(read("Users/a"), json({{"username", "x"}, {"point", {{"inner", 1}}}, {"extra", 5}}));
    Await erase;
    db.remove("Users/a", erase.done());
    ASSERT_TRUE(erase.wait(queue).ok);
    EXPECT_TRUE(read("Users/a").is_null());
    // Users had a as its only child, so removing that child must make the parent read as null too,
    // not as an empty object.
    EXPECT_TRUE(read("Users").is_null());
}

TEST_F(RestDatabaseTest, SiblingsThatShareAPrefixAreApart) {
    // In byte order a space and '-' sort before '/', while '_' and 'b' sort after it. The keys
    // therefore lie on both sides of anything stored under "Users/a/", and a removal that matched
    // by bare prefix would take them along.
    for (const char* key : {"a", "ab", "a-b", "a_b", "a 1"}) {
        ASSERT_TRUE(put(std::string("Users/") + key, std::string(R"({"name":")") + key + "\"}").ok);
    }
    EXPECT_EQ(read("Users/a"), json({{"name", "a"}}));
    Await erase;
    db.remove("Users/a", erase.done());
    ASSERT_TRUE(erase.wait(queue).ok);
    const json users = read("Users");
    EXPECT_EQ(users.size(), 4u) << users.dump();
    EXPECT_FALSE(users.contains("a"));
    EXPECT_EQ(users["ab"]["name"], "ab");
}

TEST_F(RestDatabaseTest, TheServerPutsItsTimeInThePlaceholder) {
    // The two clock readings bracket the write, so the stored time must fall between them, with
    // both ends allowed because the clock may not advance a whole millisecond.
    const int64_t before = now_ms();
    ASSERT_TRUE(put("Users/t", R"({"createdAt":{".sv":"timestamp"},"point":0})").ok);
    const int64_t after = now_ms();
    const json record = read("Users/t");
    ASSERT_TRUE(record["createdAt"].is_number_integer()) << record.dump();
    EXPECT_GE(record["createdAt"].get<int64_t>(), before);
    EXPECT_LE(record["createdAt"].get<int64_t>(), after);
}

TEST_F(RestDatabaseTest, AConditionalWriteAppliesOnlyToTheValueThatWasRead) {
    ASSERT_TRUE(put("Users/c", R"({"point":1})").ok);
    Await first_read;
    // The last argument asks for the ETag along with the value; the conditional write below needs
    // it.
    db.get("Users/c", first_read.done(), true);
    const DatabaseReply first = first_read.wait(queue);
    ASSERT_FALSE(first.etag.empty());
    // The write goes to a child, yet it must change the parent's ETag as well, or the stale write
    // to Users/c would be accepted.
    ASSERT_TRUE(put("Users/c/point", "2").ok); // someone else writes in between
    Await stale;
    db.put_if_match("Users/c", R"({"point":9})", first.etag, stale.done());
    const DatabaseReply refused = stale.wait(queue);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.http_status, 412);
    EXPECT_EQ(read("Users/c"), json({{"point", 2}}));
    Await again;
    db.get("Users/c", again.done(), true);
    Await fresh;
    // The wait inside the argument list finishes the second read first, so the write carries the
    // ETag of the value {"point":2} and is accepted.
    db.put_if_match("Users/c", R"({"point":9})", again.wait(queue).etag, fresh.done());
    EXPECT_TRUE(fresh.wait(queue).ok);
    EXPECT_EQ(read("Users/c"), json({{"point", 9}}));
}

TEST_F(RestDatabaseTest, CompletionsRunOnlyWhenTheMainThreadDrains) {
    bool ran = false;
    db.put("Users/q", "1", [&ran](const DatabaseReply&) { ran = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(int(services_test::HANG_SECONDS));
    // Waits for the request to finish without draining the queue, because a drain here would run
    // the completion and hide what the test looks for. The deadline keeps a stuck request from
    // hanging the test.
    while (db.pending() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(ran) << "a completion ran on the worker";
    queue.drain();
    EXPECT_TRUE(ran);
}

TEST_F(RestDatabaseTest, RequestsArriveInTheOrderTheyWereMade) {
    for (int i = 0; i < 50; ++i) {
        // Nothing waits between the writes, so all fifty can be outstanding together. The read
        // below is queued after them and gives 49 only if the last write was applied last and the
        // read did not overtake it.
        db.put("Users/o/point", std::to_string(i));
    }
    EXPECT_EQ(read("Users/o/point"), json(49));
}

TEST_F(RestDatabaseTest, BadValuesAndLargeBodiesAreRefusedByTheServer) {
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"not JSON", "{\"a\":"},
        {"a key with a dot", R"({"a.b":1})"},
        {"a key with a slash", R"({"a/b":1})"},
        {"nested too deep", deep},
        {"a body of 2 MB", "\"" + std::string(2 << 20, 'x') + "\""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const DatabaseReply reply = put("Users/bad", entry.body);
        EXPECT_FALSE(reply.ok);
        // A status of 400 or more shows that the server itself answered; a request refused inside
        // the client reports status 0, as the path test below expects.
        EXPECT_GE(reply.http_status, 400);
    }
    EXPECT_TRUE(read("Users/bad").is_null());
}

TEST_F(RestDatabaseTest, PathsThatAreNotPlainNeverReachTheServer) {
    for (const char* path : {"Users/../secrets", "Users/a.b", "Users/a\nb", "Users//a"}) {
        const DatabaseReply reply = put(path, "1");
        EXPECT_FALSE(reply.ok) << path;
        // Status 0 means no HTTP answer was received, so the refusal came from the client.
        EXPECT_EQ(reply.http_status, 0) << path;
        EXPECT_NE(reply.error.find("refused"), std::string::npos);
    }
    // The empty path reads the root: the whole tree is still empty, so none of the four writes
    // landed under some altered path.
    EXPECT_TRUE(read("").is_null()) << read("").dump();
}

TEST_F(RestDatabaseTest, OrderedQueriesReachTheServerAndBadTermsNever) {
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(put("Users/u" + std::to_string(i), R"({"point":)" + std::to_string(i * 10) + "}").ok);
    }
    Await top;
    // Sorted by point the records run from 10 to 50, and the last two are u4 with 40 and u5 with
    // 50.
    db.query("Users", {.order_by = "point", .limit_to_last = 2}, top.done());
    const DatabaseReply answer = top.wait(queue);
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(json::parse(answer.body), json({{"u4", {{"point", 40}}}, {"u5", {{"point", 50}}}}));
    Await named;
    // Bounds are JSON text, so a string key carries its own quotes. Both ends are inclusive: u2
    // and u3 come back, u1, u4 and u5 do not.
    db.query("Users", {.order_by = "$key", .start_at = "\"u2\"", .end_at = "\"u3\""}, named.done());
    EXPECT_EQ(json::parse(named.wait(queue).body), json({{"u2", {{"point", 20}}}, {"u3", {{"point", 30}}}}));
    const engine::DatabaseQuery bad[] = {
        {.order_by = ""},
        {.order_by = "a.b"},
        {.order_by = "point", .start_at = "{\"a\":1}"},
        {.order_by = "point", .equal_to = "not json"},
    };
    for (const engine::DatabaseQuery& terms : bad) {
        SCOPED_TRACE(terms.order_by + " " + terms.start_at + terms.equal_to);
        Await refused;
        db.query("Users", terms, refused.done());
        const DatabaseReply reply = refused.wait(queue);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.http_status, 0);
        EXPECT_NE(reply.error.find("refused"), std::string::npos) << reply.error;
    }
}

TEST(RestDatabaseRefusal, PlainHttpToAnotherHostFailsEveryRequestAtOnce) {
    engine::MainThreadQueue queue;
    engine::RestDatabase db({.url = "http://192.0.2.1:9000"}, queue);
    EXPECT_FALSE(db.refusal().empty());
    Await read;
    db.get("Users/a", read.done());
    // The half-second limit is part of the test: the refusal must come from looking at the URL,
    // not from a connection attempt that has to time out.
    const DatabaseReply reply = read.wait(queue, 0.5);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.http_status, 0);
}

// Every fault ends as a failed request, soon, with the request call itself taking no time at all.
TEST(RestDatabaseFaults, EveryBadServerEndsAsAFailureWithoutAWait) {
    const struct {
        const char* what;
        std::optional<Fault> fault; ///< none: no server listening at all
        const char* error;          ///< part of the reported reason
    } cases[] = {
        {"server down", std::nullopt, ""},
        {"a stall of 5 s", Fault::STALL, "Timeout"},
        {"HTTP 500", Fault::ERROR_500, "HTTP 500"},
        {"malformed JSON", Fault::MALFORMED, "malformed"},
        {"a 50 MB body", Fault::HUGE_BODY, "larger than"},
        {"a slow trickle", Fault::TRICKLE, "Timeout"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Declared before the queue and the client so that it outlives both; it stays empty in the
        // case where no server listens.
        std::optional<Fault_Server> server;
        std::string url = "http://127.0.0.1:1"; // nothing listens on port 1
        if (entry.fault) {
            server.emplace(*entry.fault);
            url = server->url();
        }
        engine::MainThreadQueue queue;
        // Both timeouts are far below the 5 s stall, so a reply within the 2 s checked below can
        // only come from the client giving up, not from the server finally answering.
        engine::RestDatabase db({.url = url, .timeout_ms = 400, .connect_timeout_ms = 400}, queue);
        Await read;
        const auto call_begin = std::chrono::steady_clock::now();
        db.get("Users/a", read.done());
        const auto call_us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - call_begin);
        // The limit is 2000 microseconds, or 2 ms, for a call that may only queue the work;
        // connecting or waiting for the server would exceed it in the stalling cases.
        EXPECT_LT(call_us.count(), 2000) << "the request call waited";
        const auto begin = std::chrono::steady_clock::now();
        const DatabaseReply reply = read.wait(queue, 3.0);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
        EXPECT_FALSE(reply.ok);
        // Not even the part of a body that did arrive may be handed to the caller.
        EXPECT_TRUE(reply.body.empty());
        EXPECT_NE(reply.error.find(entry.error), std::string::npos) << reply.error;
    }
}

TEST(RestDatabaseAuth, TheTokenGoesWithEveryRequestAsTheAuthParameterAndIsNeverLogged) {
    // A server that keeps what each request's auth parameter was.
    httplib::Server recorder;
    // The handlers run on the server's threads, so the list they append to needs a lock.
    std::mutex mutex;
    std::vector<std::string> seen;
    const auto record = [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        seen.push_back(request.method + " " + request.get_param_value("auth"));
        response.set_content("null", "application/json");
    };
    recorder.Get(".*", record);
    recorder.Put(".*", record);
    recorder.Patch(".*", record);
    recorder.Delete(".*", record);
    const int port = recorder.bind_to_any_port("127.0.0.1");
    std::thread serving([&recorder] { recorder.listen_after_bind(); });
    // The token holds characters with a meaning in a query string. Sent unescaped, the '&' would
    // end the parameter early and '+' would decode to a space, so the comparison below also proves
    // the escaping.
    const std::string token = "t0k&n=/+%s3cret";
    engine::LogCapture log;
    {
        engine::MainThreadQueue queue;
        engine::RestDatabase db({.url = "http://127.0.0.1:" + std::to_string(port), .auth_token = token}, queue);
        Await read, write, update, erase;
        db.get("Users/a", read.done());
        db.put("Users/a", "1", write.done());
        db.patch("Users/a", R"({"b":1})", update.done());
        db.remove("Users/a", erase.done());
        for (Await* each : {&read, &write, &update, &erase}) {
            EXPECT_TRUE(each->wait(queue).ok);
        }
        engine::MainThreadQueue refused_queue;
        // This client's URL is refused, which produces the log entry that the check below needs;
        // without any entry, the search for the token would prove nothing.
        engine::RestDatabase refused({.url = "http://192.0.2.1:9000", .auth_token = token}, refused_queue);
        Await failed;
        refused.get("Users/a", failed.done());
        EXPECT_FALSE(failed.wait(refused_queue).ok);
    }
    recorder.stop();
    serving.join();
    // The serving thread has been joined, so the list can be read without the lock. Its order must
    // match the order of the four calls.
    EXPECT_EQ(seen, (std::vector<std::string>{"GET " + token, "PUT " + token, "PATCH " + token, "DELETE " + token}));
    ASSERT_FALSE(log.entries.empty()) << "the refused URL is logged";
    for (const engine::LogEntry& entry : log.entries) {
        // Searches for the token's tail, which has only letters and digits and so looks the same
        // whether the token was logged raw or percent-encoded.
        EXPECT_EQ(entry.text.find("s3cret"), std::string::npos) << entry.text;
    }
}

TEST(RestDatabaseShutdown, QueuedWritesFinishBeforeTheClientGoes) {
    Temp_Folder folder;
    Db_Process server(folder.path() / "tree.db");
    {
        // Leaving this block destroys the client right after the writes were queued, with no wait
        // and no drain, so its destructor has to see them through.
        engine::MainThreadQueue queue;
        engine::RestDatabase db({.url = server.url()}, queue);
        for (int i = 0; i < 20; ++i) {
            db.put("Users/s/point", std::to_string(i));
        }
    }
    engine::MainThreadQueue queue;
    engine::RestDatabase db({.url = server.url()}, queue);
    Await read;
    db.get("Users/s/point", read.done());
    // Values 0 to 19 were written in order, so 19 shows that the last write reached the server. A
    // new client reads it, so the answer cannot come from the first one's memory.
    EXPECT_EQ(read.wait(queue).body, "19");
}

} // namespace
