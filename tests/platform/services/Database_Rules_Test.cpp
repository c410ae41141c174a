// Keys made on the device, the paths a request may name, and the URLs a database may be opened at.
#include "platform/services/PushKey.h"
#include "platform/services/RealtimeDatabase.h"
#include "platform/services/RestDatabase.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(PushKeys, AreTwentyCharactersSortedByTimeAndUnique) {
    engine::PushKeyGenerator keys(7);
    std::set<std::string> seen;
    std::string last;
    // Many keys in one millisecond, then later milliseconds, then a clock that steps back.
    const int64_t times[] = {1'700'000'000'000, 1'700'000'000'000, 1'700'000'000'001, 1'700'000'360'000,
                             1'699'000'000'000};
    for (const int64_t time : times) {
        for (int i = 0; i < 2000; ++i) {
            const std::string key = keys.next(time);
            ASSERT_EQ(key.size(), engine::PushKeyGenerator::KEY_LENGTH);
            ASSERT_TRUE(engine::is_database_key(key)) << key;
            ASSERT_LT(last, key) << "keys must sort in the order they were made";
            ASSERT_TRUE(seen.insert(key).second);
            last = key;
        }
    }
}

TEST(PushKeys, TwoDevicesDoNotMakeTheSameKey) {
    engine::PushKeyGenerator first;
    engine::PushKeyGenerator second;
    EXPECT_NE(first.next(1'700'000'000'000), second.next(1'700'000'000'000));
}

TEST(DatabasePaths, OnlyPlainSegmentsAreAccepted) {
    struct Case {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"Users", true},
        {"Users/-NabcDEF123_xyz-789", true},
        {"Users/ad ı", true},
        {"Users//x", false},
        {"/Users", false},
        {"Users/", false},
        {"Users/..", false},
        {"Users/.", false},
        {"Users/a.b", false},
        {"Users/$x", false},
        {"Users/#x", false},
        {"Users/[0]", false},
        {"Users/a%2Fb", false},
        {"Users/a?b=1", false},
        {"Users/a\nb", false},
        {"Users/a\x7f", false},
        {"Users/\xff", false},
        {"Users/a\xc3", false},
        {"Users/\xc0\xaf", false},
        {"Users/\xed\xa0\x80", false},
        {"Users/\xc4\xb1\xf0\x9f\x98\x80", true},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(engine::is_database_path(entry.path), entry.accepted) << '"' << entry.path << '"';
    }
    EXPECT_FALSE(engine::is_database_path("Users/" + std::string(769, 'a')));
}

TEST(DatabaseUrls, PlainHttpOnlyReachesLoopback) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:9000", true},
        {"http://127.4.5.6:9000/", true},
        {"http://localhost:9000", true},
        {"http://[::1]:9000", true},
        {"https://kalabalik-default-rtdb.europe-west1.firebasedatabase.app", true},
        {"http://kalabalik-default-rtdb.firebaseio.com", false},
        {"http://10.0.0.2:9000", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost.example.com:9000", false},
        {"ftp://127.0.0.1", false},
        {"file:///tmp/x", false},
        {"https://user:secret@example.com", false},
        {"https://example.com/?auth=secret", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(engine::check_database_url(entry.url).ok(), entry.accepted) << entry.url;
    }
}

TEST(DatabaseUrls, AnAuthTokenIsRedactedWhereverAUrlIsLogged) {
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://db.example/Users.json?auth=s3cret", "https://db.example/Users.json?auth=***"},
        {"https://db.example/Users.json?print=silent&auth=s3cret&shallow=true",
         "https://db.example/Users.json?print=silent&auth=***&shallow=true"},
        {"https://db.example/Users.json?auth=a&auth=b", "https://db.example/Users.json?auth=***&auth=***"},
        {"https://db.example/oauth=1.json", "https://db.example/oauth=1.json"},
        {"https://db.example/Users.json", "https://db.example/Users.json"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(engine::redacted_url(entry.url), entry.logged);
    }
}

} // namespace
