// The local database answers a page from a loopback origin (the browser build on another port) for CORS,
// and only such a page: the browser lets a page read an answer only when the answer names its origin.

#include "Local_Db.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <string>

namespace {

using services_test::Db_Process;
using services_test::Temp_Folder;

TEST(DatabaseCors, OnlyLoopbackPagesAreAnsweredAndAskedHeadersAllowed) {
    struct Case {
        const char* origin;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8123", true},
        {"http://localhost:40000", true},
        {"http://[::1]:5000", true},
        {"http://127.0.0.1", true},
        {"https://example.com", false},
        {"http://127.0.0.1.example.com", false}, // a name that only starts like loopback
        {"http://localhost:80@example.com", false},
        {"null", false},
    };
    Temp_Folder folder;
    Db_Process db(folder.path() / "tree.sqlite");
    httplib::Client client("127.0.0.1", db.port());
    ASSERT_TRUE(client.Put("/scores/a.json", R"({"points":3})", "application/json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        const httplib::Headers asked{{"Origin", c.origin},
                                     {"Access-Control-Request-Method", "PUT"},
                                     {"Access-Control-Request-Headers", "content-type,if-match,x-firebase-etag"}};
        const httplib::Result preflight = client.Options("/scores/a.json", asked);
        ASSERT_TRUE(preflight);
        EXPECT_EQ(preflight->status, c.allowed ? 204 : 405) << "only a loopback page's preflight is answered";
        const httplib::Result read = client.Get("/scores/a.json", {{"Origin", c.origin}, {"X-Firebase-ETag", "true"}});
        ASSERT_TRUE(read);
        EXPECT_EQ(read->status, 200);
        EXPECT_EQ(read->body, R"({"points":3})") << "the answer itself is the same for everyone";
        if (c.allowed) {
            EXPECT_EQ(read->get_header_value("Access-Control-Allow-Origin"), c.origin);
            EXPECT_EQ(read->get_header_value("Access-Control-Expose-Headers"), "ETag");
            EXPECT_FALSE(read->get_header_value("ETag").empty());
            EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), c.origin);
            const std::string methods = preflight->get_header_value("Access-Control-Allow-Methods");
            for (const char* method : {"GET", "PUT", "PATCH", "DELETE"}) {
                EXPECT_NE(methods.find(method), std::string::npos) << method;
            }
            const std::string headers = preflight->get_header_value("Access-Control-Allow-Headers");
            for (const char* header : {"Content-Type", "X-Firebase-ETag", "if-match"}) {
                EXPECT_NE(headers.find(header), std::string::npos) << header;
            }
        } else {
            EXPECT_FALSE(read->has_header("Access-Control-Allow-Origin"));
            EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
            EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Methods"));
        }
    }
}

} // namespace
