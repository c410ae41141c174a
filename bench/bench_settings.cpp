// The stored settings on a real file: one frame's commit of 100 changed keys, and the reads that
// components make every frame. Prints "settings commit of 100 keys ms: X" (median over the runs).
// Then game-paced frames that each change a few keys, against the same frames committed the old way (raw
// SQLite, WAL with synchronous FULL, on a file of its own), interleaved in the same run: the main thread's
// median, 99th percentile and worst commit for both; the same for the store's commits the system did not
// preempt (on a loaded machine a preempted commit measures the scheduler), whose worst is the store's worst
// stall, in ms and over the full commit's median; and last "store commit main-thread share: R", the store's
// median over the full commit's.
#include "platform/settings/Settings.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int KEYS_PER_FRAME = 100;

// A folder of its own under the temporary folder, removed at the end.
class BenchFolder {
  public:
    BenchFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("kalabalik-bench-settings-" + std::to_string(std::random_device{}()))) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~BenchFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    [[nodiscard]] std::filesystem::path file() const { return m_path / "settings.db"; }

  private:
    std::filesystem::path m_path;
};

std::vector<std::string> key_names() {
    std::vector<std::string> names;
    for (int i = 0; i < KEYS_PER_FRAME; ++i) {
        names.push_back("Key_" + std::to_string(i));
    }
    return names;
}

// Every frame's commit time, for the closing line.
std::vector<double> g_commit_ms;

// The type a key gets is fixed by i % 3, and read_100_keys picks its getter by the same rule, so
// change both together. NAMES must hold at least KEYS_PER_FRAME entries. Raising FRAME by one
// changes each value: key 3 goes from 4 to 5, key 4 from 4.5 to 5.0, key 5 from "kare 6" to "kare
// 7".
void write_frame(engine::Settings& settings, const std::vector<std::string>& names, int frame) {
    for (int i = 0; i < KEYS_PER_FRAME; ++i) {
        switch (i % 3) {
        case 0:
            settings.set_int(names[i], frame + i);
            break;
        case 1:
            settings.set_float(names[i], static_cast<float>(frame) * 0.5f + static_cast<float>(i));
            break;
        default:
            settings.set_string(names[i], "kare " + std::to_string(frame + i));
        }
    }
}

void commit_of_100_keys(benchmark::State& state) {
    // Declared before the settings, so it is destroyed after them and the folder outlives the
    // handle to its file.
    BenchFolder folder;
    const auto settings = engine::Settings::open(folder.file());
    const std::vector<std::string> names = key_names();
    int frame = 0;
    for (auto _ : state) {
        // The clock spans the 100 setters and the commit, so the printed figure holds both.
        const auto start = std::chrono::steady_clock::now();
        write_frame(*settings, names, ++frame);
        if (!settings->commit()) {
            state.SkipWithError("commit failed");
            break;
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        // The library may call this function several times while it settles the iteration count;
        // samples from all those calls gather here. A failed commit leaves the loop before adding
        // one.
        g_commit_ms.push_back(spent.count());
    }
    state.SetItemsProcessed(state.iterations() * KEYS_PER_FRAME);
}
BENCHMARK(commit_of_100_keys)->Unit(benchmark::kMicrosecond);

void commit_of_one_key(benchmark::State& state) {
    BenchFolder folder;
    const auto settings = engine::Settings::open(folder.file());
    int32_t frame = 0;
    for (auto _ : state) {
        settings->set_int("Kill_Point", ++frame);
        benchmark::DoNotOptimize(settings->commit());
    }
}
BENCHMARK(commit_of_one_key)->Unit(benchmark::kMicrosecond);

void commit_without_changes(benchmark::State& state) {
    BenchFolder folder;
    const auto settings = engine::Settings::open(folder.file());
    // Stored once before the loop, so each timed pass sets the value the key already has.
    settings->set_int("Coin", 5);
    settings->commit();
    for (auto _ : state) {
        settings->set_int("Coin", 5);
        benchmark::DoNotOptimize(settings->commit());
    }
}
BENCHMARK(commit_without_changes);

// The reads of a menu frame: counters, levels and names, from a store of 100 keys.
void read_100_keys(benchmark::State& state) {
    BenchFolder folder;
    const auto settings = engine::Settings::open(folder.file());
    const std::vector<std::string> names = key_names();
    // With frame 1 the first three keys hold 1, 1.5 and "kare 3"; they add 1, 1 (truncated) and 6
    // (the length) to the sum below.
    write_frame(*settings, names, 1);
    settings->commit();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < KEYS_PER_FRAME; ++i) {
            switch (i % 3) {
            case 0:
                sum += settings->get_int(names[i]);
                break;
            case 1:
                sum += static_cast<int64_t>(settings->get_float(names[i]));
                break;
            default:
                sum += static_cast<int64_t>(settings->get_string(names[i]).size());
            }
        }
        // Uses the sum, so the compiler cannot drop the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * KEYS_PER_FRAME);
}
BENCHMARK(read_100_keys);

// A game frame that changed something: a few keys (coins, a point, a flag, a name) of a store of 100.
constexpr int GAME_FRAME_KEYS = 4;
// Enough frames for the log to be copied back and started over twice (a frame writes about one page).
constexpr int GAME_FRAMES = 2500;
// One full commit every this many game frames: each costs milliseconds.
constexpr int FULL_COMMIT_EVERY = 10;
// The rest of a frame of a 120 Hz display, spent busy as a game's frame is (a sleep would let the core slow
// down and its caches go cold). Every frame commits here, where a round commits about 15 times.
constexpr auto FRAME_REST = std::chrono::milliseconds(8);

void spend_rest_of_frame() {
    const auto end = std::chrono::steady_clock::now() + FRAME_REST;
    while (std::chrono::steady_clock::now() < end) {
    }
}

struct Figures {
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

Figures figures_of(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100], samples.back()};
}

// The old commit: the same table, written in one transaction that fsyncs at every commit.
class FullCommitDatabase {
  public:
    explicit FullCommitDatabase(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &m_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        m_ready = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL") &&
                  exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                       "value NOT NULL) WITHOUT ROWID") &&
                  sqlite3_prepare_v2(m_database,
                                     "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO "
                                     "UPDATE SET type = excluded.type, value = excluded.value",
                                     -1, &m_upsert, nullptr) == SQLITE_OK;
    }
    ~FullCommitDatabase() {
        sqlite3_finalize(m_upsert);
        sqlite3_close_v2(m_database);
    }
    FullCommitDatabase(const FullCommitDatabase&) = delete;
    FullCommitDatabase& operator=(const FullCommitDatabase&) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }
    bool commit_frame(const std::vector<std::string>& names, int frame) {
        bool written = exec("BEGIN IMMEDIATE");
        for (int i = 0; written && i < GAME_FRAME_KEYS; ++i) {
            sqlite3_bind_text(m_upsert, 1, names[i].data(), static_cast<int>(names[i].size()), SQLITE_STATIC);
            sqlite3_bind_int(m_upsert, 2, 0);
            sqlite3_bind_int(m_upsert, 3, frame + i);
            written = sqlite3_step(m_upsert) == SQLITE_DONE;
            sqlite3_reset(m_upsert);
        }
        return exec(written ? "COMMIT" : "ROLLBACK") && written;
    }

  private:
    bool exec(const char* sql) { return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    bool m_ready = false;
};

// The calling thread's context switches so far: those where it slept (waited), and those where the system
// gave its core to another thread while it could have run (preempted).
struct ThreadSwitches {
    long waited = 0;
    long preempted = 0;
};

ThreadSwitches thread_switches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void print_figures(const char* what, const Figures& figures) {
    std::printf("%s ms: median %.4f, 99th percentile %.4f, worst %.4f\n", what, figures.median, figures.p99,
                figures.worst);
}

// The game's frames against the old commit; false when either could not write.
bool compare_with_full_commit() {
    BenchFolder store_folder;
    BenchFolder full_folder;
    const std::vector<std::string> names = key_names();
    std::vector<double> store_ms;
    std::vector<double> full_ms;
    // The same commits without those the system took the core from in the middle (a loaded machine).
    std::vector<double> uninterrupted_ms;
    int waited = 0;
    {
        const auto settings = engine::Settings::open(store_folder.file());
        FullCommitDatabase full(full_folder.file());
        write_frame(*settings, names, 0);
        if (!settings->commit() || !full.ready()) {
            return false;
        }
        for (int frame = 1; frame <= GAME_FRAMES; ++frame) {
            const ThreadSwitches before = thread_switches();
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < GAME_FRAME_KEYS; ++i) {
                settings->set_int(names[i], frame + i);
            }
            if (!settings->commit()) {
                return false;
            }
            store_ms.push_back(milliseconds_since(start));
            const ThreadSwitches after = thread_switches();
            waited += after.waited > before.waited ? 1 : 0;
            if (after.preempted == before.preempted) {
                uninterrupted_ms.push_back(store_ms.back());
            }
            if (frame % FULL_COMMIT_EVERY == 0) {
                start = std::chrono::steady_clock::now();
                if (!full.commit_frame(names, frame)) {
                    return false;
                }
                full_ms.push_back(milliseconds_since(start));
            }
            spend_rest_of_frame();
        }
    }
    const Figures store = figures_of(store_ms);
    const Figures full = figures_of(full_ms);
    std::printf("game frames of %d changed keys: %d through the store, %zu committed the old way\n", GAME_FRAME_KEYS,
                GAME_FRAMES, full_ms.size());
    print_figures("store commit (main thread)", store);
    print_figures("full SQLite commit (WAL, synchronous FULL)", full);
    const Figures uninterrupted = figures_of(uninterrupted_ms);
    print_figures("store commit (main thread, not preempted)", uninterrupted);
    std::printf("store commits that slept (waited for a lock or the disk): %d of %d; preempted: %zu\n", waited,
                GAME_FRAMES, store_ms.size() - uninterrupted_ms.size());
    std::printf("store commit main-thread worst stall (not preempted) ms: %.4f, over full commit median: %.4f\n",
                uninterrupted.worst, uninterrupted.worst / full.median);
    std::printf("store commit main-thread worst over full commit median: %.4f\n", store.worst / full.median);
    std::printf("store commit main-thread share: %.4f\n", store.median / full.median);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_commit_ms.empty()) {
        return 1;
    }
    std::sort(g_commit_ms.begin(), g_commit_ms.end());
    const double median = g_commit_ms[g_commit_ms.size() / 2];
    const double worst_percent = g_commit_ms[g_commit_ms.size() * 99 / 100];
    std::printf("settings commit of 100 keys ms: %.3f (median of %zu frames; 99th percentile %.3f)\n", median,
                g_commit_ms.size(), worst_percent);
    return compare_with_full_commit() ? 0 : 1;
}
