// The protocol as a client of the hosted realtime database relies on it, on both stores: push ids,
// shallow reads, print modes, ordered queries, server values, ETags on writes, the method override, and
// the statuses of refusals.
#include "Db_Store_Fixture.h"
#include "platform/services/PushKey.h"
#include "platform/services/RealtimeDatabase.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using nlohmann::json;
using services_test::Raw_Reply;

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class DbProtocol : public services_test::Db_Store_Test {
  protected:
    json read(const std::string& target) {
        const Raw_Reply reply = send("GET", target);
        EXPECT_EQ(reply.status, 200) << target << " " << reply.body;
        return json::parse(reply.body, nullptr, false);
    }
    void put(const std::string& target, const json& value) {
        ASSERT_EQ(send("PUT", target, value.dump()).status, 200) << target;
    }
    // Keys of an answer object, in the order the client gets them (sorted by the JSON library).
    static std::vector<std::string> keys(const json& object) {
        std::vector<std::string> out;
        for (const auto& [key, value] : object.items()) {
            out.push_back(key);
        }
        return out;
    }
};

TEST_P(DbProtocol, APostMakesATimeOrderedChildAsTheGameDoes) {
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        const std::string earliest = engine::PushKeyGenerator(1).next(now_ms()).substr(0, 8);
        Raw_Reply reply = send("POST", "/Users.json", json{{"point", i}}.dump());
        const std::string latest = engine::PushKeyGenerator(1).next(now_ms()).substr(0, 8);
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_FALSE(reply.headers["etag"].empty());
        const std::string name = json::parse(reply.body).at("name");
        EXPECT_EQ(name.size(), engine::PushKeyGenerator::KEY_LENGTH);
        EXPECT_TRUE(engine::is_database_key(name));
        // The first eight characters are the time, in the alphabet the game's own keys use.
        EXPECT_LE(earliest, name.substr(0, 8));
        EXPECT_GE(latest, name.substr(0, 8));
        if (!names.empty()) {
            EXPECT_LT(names.back(), name) << "push ids sort in the order they were made";
        }
        names.push_back(name);
    }
    const json users = read("/Users.json");
    ASSERT_EQ(users.size(), 5u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(users[names[i]], json({{"point", i}}));
    }
    // A key made now by the game sorts after every one the server made before.
    EXPECT_LT(names.back(), engine::PushKeyGenerator().next(now_ms() + 1));
}

TEST_P(DbProtocol, ShallowAndPrintModes) {
    put("/Users.json", {{"a", {{"point", 1}}}, {"b", 5}, {"c", "x"}});
    EXPECT_EQ(read("/Users.json?shallow=true"), json({{"a", true}, {"b", 5}, {"c", "x"}}));
    EXPECT_EQ(read("/Users/b.json?shallow=true"), json(5));
    const Raw_Reply pretty = send("GET", "/Users/a.json?print=pretty");
    EXPECT_EQ(pretty.body, "{\n  \"point\": 1\n}");
    const Raw_Reply silent = send("PUT", "/Users/d.json?print=silent", "7");
    EXPECT_EQ(silent.status, 204);
    EXPECT_TRUE(silent.body.empty());
    EXPECT_EQ(read("/Users/d.json"), json(7));
    EXPECT_EQ(send("GET", "/Users.json?print=loud").status, 400);
}

TEST_P(DbProtocol, OrderedQueriesFilterAndLimit) {
    put("/Users.json", {{"ali", {{"point", 30}, {"username", "Ali"}}},
                        {"ayse", {{"point", 50}, {"username", "Ayşe"}}},
                        {"can", {{"point", 10}, {"username", "Can"}}},
                        {"deniz", {{"point", 50}, {"username", "Deniz"}}},
                        {"ece", {{"username", "Ece"}}},
                        {"fatma", {{"point", "çok"}, {"username", "Fatma"}}}});
    put("/Scores.json", {{"1", 7}, {"2", 3}, {"10", 9}, {"x", true}});
    const struct {
        const char* location;
        const char* query;
        std::vector<std::string> keys;
    } cases[] = {
        {"/Users", "?orderBy=%22point%22&limitToLast=3", {"ayse", "deniz", "fatma"}},
        {"/Users", "?orderBy=%22point%22&startAt=0&endAt=100&limitToLast=3", {"ali", "ayse", "deniz"}},
        {"/Users", "?orderBy=%22point%22&startAt=0&limitToLast=3", {"ayse", "deniz", "fatma"}},
        {"/Users", "?orderBy=%22point%22&limitToFirst=2", {"can", "ece"}},
        {"/Users", "?orderBy=%22point%22&equalTo=50", {"ayse", "deniz"}},
        {"/Users", "?orderBy=%22point%22&startAt=20&endAt=50", {"ali", "ayse", "deniz"}},
        {"/Users", "?orderBy=%22point%22&startAt=%22a%22", {"fatma"}},
        {"/Users", "?orderBy=%22%24key%22&startAt=%22b%22&endAt=%22e%22", {"can", "deniz"}},
        {"/Users", "?orderBy=%22%24key%22&limitToFirst=1", {"ali"}},
        {"/Scores", "?orderBy=%22%24key%22&limitToFirst=2", {"1", "2"}},
        {"/Scores", "?orderBy=%22%24key%22&limitToLast=2", {"10", "x"}},
        {"/Scores", "?orderBy=%22%24value%22&limitToFirst=2", {"2", "x"}},
        {"/Scores", "?orderBy=%22%24value%22&startAt=5", {"1", "10"}},
    };
    for (const auto& entry : cases) {
        const std::string location = entry.location;
        SCOPED_TRACE(location + entry.query);
        const json answer = read(location + ".json" + entry.query);
        std::vector<std::string> expected = entry.keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys(answer), expected);
        for (const std::string& key : entry.keys) {
            EXPECT_EQ(answer[key], read(location + "/" + key + ".json"));
        }
    }
}

TEST_P(DbProtocol, ServerValuesResolveAsTheWriteApplies) {
    const int64_t before = now_ms();
    put("/Users/a.json", {{"createdAt", {{".sv", "timestamp"}}}, {"point", 5}, {"name", "x"}});
    const json created = read("/Users/a.json");
    ASSERT_TRUE(created["createdAt"].is_number_integer()) << created.dump();
    EXPECT_GE(created["createdAt"].get<int64_t>(), before);
    EXPECT_LE(created["createdAt"].get<int64_t>(), now_ms());
    const json increment = {{".sv", {{"increment", 3}}}};
    const struct {
        const char* what;
        std::string method, target;
        json body;
        std::string read_target;
        json after;
    } cases[] = {
        {"onto a number", "PUT", "/Users/a/point.json", increment, "/Users/a/point.json", 8},
        {"onto nothing", "PUT", "/Users/a/wins.json", increment, "/Users/a/wins.json", 3},
        {"onto a string", "PUT", "/Users/a/name.json", increment, "/Users/a/name.json", 3},
        {"a fraction", "PUT", "/Users/a/point.json", {{".sv", {{"increment", 0.5}}}}, "/Users/a/point.json", 8.5},
        {"in a PATCH", "PATCH", "/Users/a.json", {{"wins", increment}, {"seen", true}}, "/Users/a/wins.json", 6},
        {"inside a PUT of an object",
         "PUT",
         "/Users/b.json",
         {{"point", increment}, {"name", "y"}},
         "/Users/b.json",
         {{"point", 3}, {"name", "y"}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(send(entry.method, entry.target, entry.body.dump()).status, 200);
        EXPECT_EQ(read(entry.read_target), entry.after);
    }
    EXPECT_EQ(send("PUT", "/Users/a/point.json", R"({".sv":"tomorrow"})").status, 400);
    EXPECT_EQ(send("PUT", "/Users/a/point.json", R"({".sv":{"increment":"1"}})").status, 400);
}

TEST_P(DbProtocol, ConcurrentIncrementsAllCount) {
    constexpr int CLIENTS = 16;
    constexpr int EACH = 20;
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([this, &failed] {
            for (int i = 0; i < EACH; ++i) {
                if (send("PUT", "/Counter/hits.json", R"({".sv":{"increment":1}})").status != 200) {
                    ++failed;
                }
            }
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(read("/Counter/hits.json"), json(CLIENTS * EACH));
}

TEST_P(DbProtocol, EverySuccessfulWriteAnswersTheETagOfWhatItWrote) {
    const struct {
        const char* what;
        std::string method, target, body, location;
    } cases[] = {
        {"PUT", "PUT", "/Users/e.json", R"({"point":1})", "/Users/e.json"},
        {"PATCH", "PATCH", "/Users/e.json", R"({"point":2,"x":true})", "/Users/e.json"},
        {"DELETE", "DELETE", "/Users/e/x.json", "", "/Users/e/x.json"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        Raw_Reply reply = send(entry.method, entry.target, entry.body);
        ASSERT_EQ(reply.status, 200);
        EXPECT_FALSE(reply.headers["etag"].empty());
        EXPECT_EQ(reply.headers["etag"], etag_of(entry.location));
    }
    Raw_Reply pushed = send("POST", "/Users.json", R"({"point":4})");
    const std::string name = json::parse(pushed.body).at("name");
    EXPECT_EQ(pushed.headers["etag"], etag_of("/Users/" + name + ".json"));
    // The tag a write answered is the one a conditional write then needs.
    Raw_Reply written = send("PUT", "/Users/e/point.json", "9");
    EXPECT_EQ(send("PUT", "/Users/e/point.json", "10", "if-match: " + written.headers["etag"] + "\r\n").status, 200);
}

TEST_P(DbProtocol, APostStandsForTheMethodItsOverrideNames) {
    const struct {
        const char* override_method;
        bool as_query;
        std::string body;
        json after;
    } cases[] = {
        {"PUT", false, R"({"point":1})", {{"point", 1}}},
        {"PATCH", false, R"({"x":2})", {{"point", 1}, {"x", 2}}},
        {"DELETE", false, "", nullptr},
        {"PUT", true, R"({"point":3})", {{"point", 3}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.override_method) + (entry.as_query ? " in the query" : " in a header"));
        const std::string target = entry.as_query
                                       ? std::string("/Users/o.json?x-http-method-override=") + entry.override_method
                                       : std::string("/Users/o.json");
        const std::string headers =
            entry.as_query ? "" : std::string("X-HTTP-Method-Override: ") + entry.override_method + "\r\n";
        EXPECT_EQ(send("POST", target, entry.body, headers).status, 200);
        EXPECT_EQ(read("/Users/o.json"), entry.after);
    }
    EXPECT_EQ(read("/Users.json"), json({{"o", {{"point", 3}}}})) << "no child was pushed";
}

TEST_P(DbProtocol, RefusalsHaveTheHostedServicesStatuses) {
    put("/Users/r.json", {{"point", 1}});
    const struct {
        const char* what;
        std::string method, target, body, headers;
        int status;
    } cases[] = {
        {"a limit without orderBy", "GET", "/Users.json?limitToFirst=1", "", "", 400},
        {"both limits", "GET", "/Users.json?orderBy=%22point%22&limitToFirst=1&limitToLast=1", "", "", 400},
        {"equalTo with startAt", "GET", "/Users.json?orderBy=%22point%22&equalTo=1&startAt=1", "", "", 400},
        {"orderBy not JSON", "GET", "/Users.json?orderBy=point", "", "", 400},
        {"a limit of zero", "GET", "/Users.json?orderBy=%22point%22&limitToFirst=0", "", "", 400},
        {"an ETag of a query", "GET", "/Users.json?orderBy=%22point%22", "", "X-Firebase-ETag: true\r\n", 400},
        {"a bad path", "GET", "/Users/a$b.json", "", "", 400},
        {"bad JSON", "PUT", "/Users/r.json", "{\"a\":", "", 400},
        {"a PATCH of a number", "PATCH", "/Users/r.json", "5", "", 400},
        {"a stale tag", "PUT", "/Users/r.json", "1", "if-match: 0123456789abcdef\r\n", 412},
        {"a body too large", "PUT", "/Users/r.json", "\"" + std::string(2 << 20, 'x') + "\"", "", 413},
        {"not a .json location", "GET", "/Users/r", "", "", 404},
        {"another method", "OPTIONS", "/Users/r.json", "", "", 405},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const Raw_Reply reply = send(entry.method, entry.target, entry.body, entry.headers);
        EXPECT_EQ(reply.status, entry.status) << reply.body;
        // A stale tag is answered with the value as it is now (and its tag); every other refusal says why.
        const json body = json::parse(reply.body, nullptr, false);
        EXPECT_TRUE(entry.status == 412 ? body == json({{"point", 1}}) : body.contains("error")) << reply.body;
    }
    EXPECT_EQ(read("/Users/r.json"), json({{"point", 1}}));
}

INSTANTIATE_TEST_SUITE_P(Stores, DbProtocol,
                         ::testing::Values(services_test::Store_Kind::SQLITE, services_test::Store_Kind::POSTGRES),
                         services_test::store_name);

} // namespace
