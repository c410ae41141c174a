// 1,000 tournament saves against the local database server (build/kalabalik-db, started here on a free
// port). A save is what a won round sends: a read of the record with its ETag, then the conditional
// write of the record with the new points and the server's time. The frame's share of a save is the
// time spent queueing its two requests plus running their two completions when the main-thread queue
// is drained; the network and the server run on other threads. Prints the server's throughput and,
// last, "db save frame cost us: X" (the mean frame-side cost of one save, microseconds).
// The server's throughput is measured apart: 1,000 writes queued at once.
#include "Local_Db.h"
#include "platform/services/RestDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SAVES = 1000;

double micros(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

struct Save_Run {
    double frame_us = 0.0; ///< queueing and completions, summed over all saves
    double queue_us = 0.0; ///< of which queueing the requests
    double wall_s = 0.0;
    int failed = 0;
};

// One frame's drain; its time counts only when it ran a completion (an empty drain is a frame's
// constant cost, there with or without saves).
void drain_counting(engine::MainThreadQueue& queue, Save_Run& run) {
    const auto start = Clock::now();
    const size_t ran = queue.drain();
    const auto took = Clock::now() - start;
    if (ran > 0) {
        run.frame_us += micros(took);
    } else {
        // Between drains the main thread does a frame's other work (here: half a millisecond away); a
        // spinning drain would only take the CPU from the worker and the server.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

Save_Run run_saves(engine::RestDatabase& db, engine::MainThreadQueue& queue) {
    Save_Run run;
    const std::string path = "Users/-NbenchPlayer000001";
    const auto begin = Clock::now();
    for (int save = 0; save < SAVES; ++save) {
        std::string etag;
        nlohmann::json record;
        bool read_done = false;
        bool write_done = false;
        auto timed = [&run](auto&& work) {
            const auto start = Clock::now();
            work();
            const double took = micros(Clock::now() - start);
            run.frame_us += took;
            run.queue_us += took;
        };
        timed([&] {
            db.get(
                path,
                [&](const engine::DatabaseReply& reply) {
                    read_done = true;
                    run.failed += reply.ok ? 0 : 1;
                    etag = reply.etag;
                    record = nlohmann::json::parse(reply.ok ? reply.body : "null", nullptr, false);
                },
                true);
        });
        // The frames in between: the queue is drained once per frame; only a drain that runs work counts.
        while (!read_done) {
            drain_counting(queue, run);
        }
        timed([&] {
            if (!record.is_object()) {
                record = nlohmann::json::object();
            }
            record["point"] = save;
            record["updatedAt"] = nlohmann::json::parse(engine::SERVER_TIMESTAMP);
            db.put_if_match(path, record.dump(), etag, [&](const engine::DatabaseReply& reply) {
                write_done = true;
                run.failed += reply.ok ? 0 : 1;
            });
        });
        while (!write_done) {
            drain_counting(queue, run);
        }
    }
    run.wall_s = std::chrono::duration<double>(Clock::now() - begin).count();
    return run;
}

// The server's own pace: SAVES durable writes queued at once, one connection, until the last answer.
double server_writes_per_second(engine::RestDatabase& db, engine::MainThreadQueue& queue) {
    int answered = 0;
    const auto begin = Clock::now();
    for (int i = 0; i < SAVES; ++i) {
        db.put("Users/-NbenchPlayer000002/point", std::to_string(i),
               [&answered](const engine::DatabaseReply&) { ++answered; });
    }
    while (answered < SAVES) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return SAVES / std::chrono::duration<double>(Clock::now() - begin).count();
}

} // namespace

int main() {
    services_test::Temp_Folder folder;
    services_test::Db_Process server(folder.path() / "bench.db");
    if (server.port() == 0) {
        std::fprintf(stderr, "bench_db: the local server did not start\n");
        return 1;
    }
    engine::MainThreadQueue queue;
    engine::RestDatabase db({.url = server.url()}, queue);
    Save_Run idle;
    {
        const auto start = Clock::now();
        for (int i = 0; i < 100000; ++i) {
            queue.drain();
        }
        idle.frame_us = micros(Clock::now() - start) / 100000.0;
    }
    const Save_Run run = run_saves(db, queue);
    std::printf("saves: %d, failed: %d\n", SAVES, run.failed);
    std::printf("saves/s at the frames' pace: %.0f\n", SAVES / run.wall_s);
    std::printf("server throughput writes/s: %.0f (each committed to disk before its answer)\n",
                server_writes_per_second(db, queue));
    std::printf("empty drain us: %.3f\n", idle.frame_us);
    std::printf("per save: queueing us %.2f, completions us %.2f\n", run.queue_us / SAVES,
                (run.frame_us - run.queue_us) / SAVES);
    std::printf("db save frame cost us: %.2f\n", run.frame_us / SAVES);
    return run.failed == 0 ? 0 : 1;
}
