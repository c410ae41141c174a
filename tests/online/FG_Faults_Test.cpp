// The tournament save against servers that fail: the frame never waits, nothing is written that would
// not be, the points stay, and each fault is one log line.
#include "Fault_Server.h"
#include "Online_Fixture.h"
#include "online/FGLib.h"
#include "state/Stored_Keys.h"

#include <httplib.h>

namespace {

using nlohmann::json;
using online_test::read_remote;
using online_test::step_until;
using services_test::Db_Process;
using services_test::Fault;
using services_test::Fault_Server;
using services_test::Temp_Folder;

// A frame that waited on the network would take at least the client's timeout (400 ms).
constexpr double LONGEST_FRAME_US = 50'000.0;

// Saves a player's points through FGLib while the database fails or changes underneath it.
// UpdateUser starts a read and, if that succeeds, a write; the tests step frames until the status
// leaves FG_PENDING, then check requests, log and points. One test gives each kind of fault its
// own server and world, the other puts a proxy before the real server that deletes the record
// between read and write. FGLib::created is static and has to be cleared before each new FGLib.
class FGFaultsTest : public online_test::Online_Fixture {
  protected:
    FGFaultsTest() { FGLib::created = false; }
};

TEST_F(FGFaultsTest, AFailedReadChangesNothingAndTheFrameNeverWaits) {
    const struct {
        const char* what;
        std::optional<Fault> fault;
    } cases[] = {
        {"server down", std::nullopt},        {"a stall of 5 s", Fault::STALL},   {"HTTP 500", Fault::ERROR_500},
        {"malformed JSON", Fault::MALFORMED}, {"a 50 MB body", Fault::HUGE_BODY}, {"a slow trickle", Fault::TRICKLE},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // The fixture cleared it once for the test, but each pass of this loop creates another
        // FGLib.
        FGLib::created = false;
        // Declared before the world, so the world and its requests are gone before the server is.
        // It stays empty for the "server down" case.
        std::optional<Fault_Server> server;
        if (entry.fault) {
            server.emplace(*entry.fault);
        }
        engine::World world{{.seed = 5}};
        engine::OnlineServices& services = world.system<engine::OnlineServices>();
        // Cuts the 5 s stall short, and is set before FGLib is created.
        services.database_desc.timeout_ms = 400;
        services.database_desc.connect_timeout_ms = 400;
        // With no server made, the address names a local port where no listener is expected, so
        // connecting fails.
        services.database_url = server ? server->url() : "http://127.0.0.1:1";
        state::Set(world.settings(), state::Keys::userkey, "-NkeyOfThePlayer0001");
        state::Set(world.settings(), state::Keys::username, "Ab12Cd-Ece");
        state::Set(world.settings(), state::Keys::Current_Point, 3);
        auto& lib = world.create_object("FGLib").add_component<FGLib>();
        world.step_fixed();
        // Starts after the first step, so it counts only what the save logs.
        engine::LogCapture log;
        lib.UpdateUser();
        double longest_us = 0.0;
        ASSERT_TRUE(step_until(
            world, [&] { return lib.fg->status() > FG_PENDING; }, 3.0, &longest_us));
        EXPECT_EQ(lib.fg->status(), FG_READ_FAILED);
        // The limit is 50 ms, an eighth of the 400 ms timeout: a frame that sat out the timeout
        // would fail clearly, while a slow machine has some room.
        EXPECT_LT(longest_us, LONGEST_FRAME_US);
        online_test::step_seconds(world, 1.5); // past the second a vanished record would wait
        EXPECT_EQ(state::Get(world.settings(), state::Keys::Current_Point), 3);
        EXPECT_EQ(lib.fg->db->pending(), 0u);
        if (server) {
            // Exactly one read: a failed one is not tried again, even in the 1.5 s that follow.
            EXPECT_EQ(server->gets, 1);
            EXPECT_EQ(server->writes, 0) << "a failed read wrote something";
        }
        EXPECT_EQ(log.count(engine::LogLevel::WARNING, "Tournament record could not be read"), 1);
        // Counts warnings of any text. Together with the line above it shows that the failed read
        // is the only one.
        EXPECT_EQ(log.count(engine::LogLevel::WARNING), 1);
    }
}

// Forwards every request to the real server; after answering the first read of a record, it removes
// that record behind the game's back, so the save's write comes after the record has gone.
class Deleting_Proxy {
  public:
    explicit Deleting_Proxy(std::string backend_url) : m_backend(std::move(backend_url)) {
        // Runs on the server's own threads, hence a new client for each request and atomics for
        // what the requests share.
        const auto forward = [this](const httplib::Request& request, httplib::Response& response) {
            httplib::Client backend(m_backend);
            httplib::Headers headers;
            // These two carry the condition of the save: the first asks for the record's ETag, the
            // second lets a write through only if that ETag still holds. Dropped here, the write
            // would reach the backend without a condition.
            for (const char* name : {"X-Firebase-ETag", "if-match"}) {
                if (request.has_header(name)) {
                    headers.emplace(name, request.get_header_value(name));
                }
            }
            httplib::Result result =
                request.method == "GET"     ? backend.Get(request.path, headers)
                : request.method == "PUT"   ? backend.Put(request.path, headers, request.body, "application/json")
                : request.method == "PATCH" ? backend.Patch(request.path, headers, request.body, "application/json")
                                            : backend.Delete(request.path, headers);
            // Without an answer there is no status to pass on, and reading one from an empty
            // result would be invalid.
            if (!result) {
                response.status = 502;
                return;
            }
            // The answer is already in hand but not yet sent, so the game receives a record and an
            // ETag that are out of date. The exchange returns the old value, so only the first
            // read deletes, even if two arrive together; other methods do not touch the flag.
            if (request.method == "GET" && !m_deleted.exchange(true)) {
                backend.Delete(request.path);
            }
            // Counts writes the backend refused as well, so the test can wait for a write that
            // changes nothing.
            if (request.method != "GET") {
                ++writes;
            }
            response.status = result->status;
            if (result->has_header("ETag")) {
                response.set_header("ETag", result->get_header_value("ETag"));
            }
            response.set_content(result->body, "application/json");
        };
        m_server.set_keep_alive_max_count(1); // one request per connection: stopping waits on none
        m_server.Get(".*", forward);
        m_server.Put(".*", forward);
        m_server.Patch(".*", forward);
        m_server.Delete(".*", forward);
        // Bound before the thread starts, so url() has the real port as soon as the constructor is
        // done.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    // Stopping makes the listening call return, which the join waits for. A thread still joinable
    // when destroyed would end the program.
    ~Deleting_Proxy() {
        m_server.stop();
        m_thread.join();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::atomic<int> writes{0};

  private:
    std::string m_backend;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_deleted{false};
};

TEST_F(FGFaultsTest, ARecordDeletedBetweenTheReadAndTheWriteIsNotHalfWritten) {
    Db_Process& backend = server;
    const std::string key = "-NkeyOfThePlayer0002";
    // Written straight to the real server, so the proxy neither counts it nor spends its one
    // deletion on it.
    online_test::write_remote(backend.url(), "Users/" + key,
                              R"({"username":"Ab12Cd-Ece","point":2,"createdAt":1,"updatedAt":0})");
    Deleting_Proxy proxy(backend.url());
    use_database(proxy.url());
    state::Set(settings, state::Keys::userkey, key);
    state::Set(settings, state::Keys::username, "Ab12Cd-Ece");
    state::Set(settings, state::Keys::Current_Point, 3);
    auto& lib = world.create_object("FGLib").add_component<FGLib>();
    world.step_fixed();
    engine::LogCapture log;
    lib.UpdateUser();
    ASSERT_TRUE(step_until(world, [&] { return lib.fg->status() > FG_PENDING; }));
    EXPECT_EQ(lib.fg->status(), FG_RECORD_EXISTS);
    // The status above comes from the read, which did find the record. The write is still on its
    // way then, so the test waits until it has been answered and nothing is pending.
    ASSERT_TRUE(step_until(world, [&] { return proxy.writes == 1 && lib.fg->db->pending() == 0; }));
    world.step_fixed();
    // A write without a condition would have created the record anew from the changed fields
    // alone.
    EXPECT_TRUE(read_remote(backend.url(), "Users/" + key).is_null())
        << "a record without its name and creation time was left behind";
    EXPECT_EQ(log.count(engine::LogLevel::WARNING, "changed before the save"), 1);
    // The points stay in the settings, so the refused save does not lose them.
    EXPECT_EQ(state::Get(settings, state::Keys::Current_Point), 3);
}

} // namespace
