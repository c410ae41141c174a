// The database server under concurrent load, on each store (an SQLite file on this machine's disk, and a
// PostgreSQL server started here on loopback when Debian's PostgreSQL is installed), over kept-alive
// loopback connections. Bounded in requests; nothing leaves the machine.
//
// Shared commits: durable writes by 1 client, then by 32 at once; the figure to read is the 32-client
// rate over the 1-client rate in the same run (each request is answered only after its commit, so the
// gain is what grouping the commits buys).
// Load: 10,000 simulated players, 32 at a time, each creating its record (POST, a push id) and then
// saving points 3 times as the game does (a read with its ETag, then the ETag-checked write): 70,000
// requests. Prints requests a second and the p50/p99 latency per store, the leaderboard's top-ten query
// over those records, then PostgreSQL over SQLite.
#include "Local_Db.h"
#include "Local_Postgres.h"
#include "Raw_Http.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using services_test::Raw_Connection;
using services_test::Raw_Reply;

constexpr int MANY_CLIENTS = 32;
constexpr int PLAYERS = 10'000;
constexpr int SAVES_PER_PLAYER = 3;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Write_Rate {
    double per_second = 0.0;
    int failed = 0;
};

// CLIENTS connections each writing WRITES_EACH values of their own, all at once.
Write_Rate write_rate(int port, int clients, int writes_each) {
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([port, c, writes_each, &failed] {
            Raw_Connection connection(port);
            for (int i = 0; i < writes_each; ++i) {
                const std::string target = "/Rate/c" + std::to_string(c) + "/point.json";
                if (connection.request("PUT", target, std::to_string(i)).status != 200) {
                    ++failed;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return {clients * writes_each / seconds_since(start), failed.load()};
}

struct Load_Result {
    double requests_per_second = 0.0;
    double p50_ms = 0.0;
    double p99_ms = 0.0;
    int failed = 0;
};

// One player's life: a record made, then SAVES_PER_PLAYER saves; each request's latency into LATENCIES_MS.
int play(Raw_Connection& connection, int player, std::vector<double>& latencies_ms) {
    int failed = 0;
    const auto timed = [&](const std::string& method, const std::string& target, const std::string& body,
                           const std::string& headers) {
        const auto start = Clock::now();
        Raw_Reply reply = connection.request(method, target, body, headers);
        latencies_ms.push_back(seconds_since(start) * 1000.0);
        failed += reply.status == 200 ? 0 : 1;
        return reply;
    };
    nlohmann::json record = {
        {"username", "Oyuncu" + std::to_string(player)}, {"point", 0}, {"createdAt", {{".sv", "timestamp"}}}};
    const Raw_Reply created = timed("POST", "/Users.json", record.dump(), "");
    const nlohmann::json answer = nlohmann::json::parse(created.body, nullptr, false);
    if (!answer.contains("name")) {
        return failed + 1;
    }
    const std::string target = "/Users/" + answer["name"].get<std::string>() + ".json";
    for (int save = 1; save <= SAVES_PER_PLAYER; ++save) {
        Raw_Reply read = timed("GET", target, "", "X-Firebase-ETag: true\r\n");
        nlohmann::json current = nlohmann::json::parse(read.body, nullptr, false);
        if (!current.is_object()) {
            ++failed;
            continue;
        }
        current["point"] = save * 10;
        current["updatedAt"] = {{".sv", "timestamp"}};
        timed("PUT", target, current.dump(), "if-match: " + read.headers["etag"] + "\r\n");
    }
    return failed;
}

Load_Result run_load(int port) {
    std::vector<std::vector<double>> latencies(MANY_CLIENTS);
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < MANY_CLIENTS; ++c) {
        threads.emplace_back([port, c, &latencies, &failed] {
            Raw_Connection connection(port);
            latencies[c].reserve(PLAYERS / MANY_CLIENTS * (1 + 2 * SAVES_PER_PLAYER) + 16);
            for (int player = c; player < PLAYERS; player += MANY_CLIENTS) {
                failed += play(connection, player, latencies[c]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double wall = seconds_since(start);
    std::vector<double> all;
    for (const auto& each : latencies) {
        all.insert(all.end(), each.begin(), each.end());
    }
    std::sort(all.begin(), all.end());
    const auto percentile = [&all](double p) { return all.empty() ? 0.0 : all[size_t(p * double(all.size() - 1))]; };
    return {double(all.size()) / wall, percentile(0.50), percentile(0.99), failed.load()};
}

// The leaderboard's read once the load has made its records: the ten with the most points, by the
// protocol's ordered query, the median of 20 (each reads the whole location on the server).
double top_ten_ms(int port) {
    Raw_Connection connection(port);
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        connection.request("GET", "/Users.json?orderBy=%22point%22&limitToLast=10");
        times.push_back(seconds_since(start) * 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Store_Figures {
    Write_Rate one, many;
    Load_Result load;
    double top_ten_ms = 0.0;
};

Store_Figures measure(const char* name, services_test::Db_Process& server) {
    Store_Figures figures;
    figures.one = write_rate(server.port(), 1, 400);
    figures.many = write_rate(server.port(), MANY_CLIENTS, 100);
    std::printf("%s: durable writes/s, 1 client %.0f, %d clients %.0f: %.1fx the 1-client rate (failed %d)\n", name,
                figures.one.per_second, MANY_CLIENTS, figures.many.per_second,
                figures.many.per_second / figures.one.per_second, figures.one.failed + figures.many.failed);
    figures.load = run_load(server.port());
    std::printf("%s: load of %d players (%d requests): %.0f requests/s, p50 %.2f ms, p99 %.2f ms (failed %d)\n", name,
                PLAYERS, PLAYERS * (1 + 2 * SAVES_PER_PLAYER), figures.load.requests_per_second, figures.load.p50_ms,
                figures.load.p99_ms, figures.load.failed);
    figures.top_ten_ms = top_ten_ms(server.port());
    std::printf("%s: top-ten query over the %d records: %.1f ms\n", name, PLAYERS, figures.top_ten_ms);
    std::fflush(stdout);
    return figures;
}

} // namespace

int main() {
    services_test::Temp_Folder folder;
    int failed = 0;
    Store_Figures sqlite;
    {
        services_test::Db_Process server(folder.path() / "bench.db");
        if (server.port() == 0) {
            std::fprintf(stderr, "bench_db_server: the server did not start: %s\n", server.line().c_str());
            return 1;
        }
        sqlite = measure("sqlite", server);
        failed += sqlite.one.failed + sqlite.many.failed + sqlite.load.failed;
    }
    services_test::Local_Postgres& postgres = services_test::Local_Postgres::shared();
    if (!postgres.available()) {
        std::printf("postgres: skipped: %s\n", postgres.why_not().c_str());
        return failed == 0 ? 0 : 1;
    }
    services_test::Db_Process server({}, 0, {"--store", postgres.fresh_database()});
    const Store_Figures pg = measure("postgres", server);
    failed += pg.one.failed + pg.many.failed + pg.load.failed;
    std::printf("postgres / sqlite: 1-client writes %.2f, %d-client writes %.2f, load requests/s %.2f, p50 %.2f, "
                "p99 %.2f, top-ten query time %.2f\n",
                pg.one.per_second / sqlite.one.per_second, MANY_CLIENTS, pg.many.per_second / sqlite.many.per_second,
                pg.load.requests_per_second / sqlite.load.requests_per_second, pg.load.p50_ms / sqlite.load.p50_ms,
                pg.load.p99_ms / sqlite.load.p99_ms, pg.top_ten_ms / sqlite.top_ten_ms);
    return failed == 0 ? 0 : 1;
}
