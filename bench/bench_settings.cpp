// The stored settings on a real file: one frame's commit of 100 changed keys, and the reads that
// components make every frame. Prints "settings commit of 100 keys ms: X" (median over the runs).
#include "platform/settings/Settings.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <random>
#include <vector>

namespace {

constexpr int KEYS_PER_FRAME = 100;

// A folder of its own under the temporary folder, removed at the end.
class BenchFolder {
  public:
    // The random number in the name keeps two runs at the same time out of each other's folder.
    BenchFolder()
        : m_path(std::filesystem::temp_directory_path() / ("kalabalik-bench-settings-" + std::to_string(std::random_device{}()))) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~BenchFolder() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    // A copy would remove the folder while the other object still uses it.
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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Empty when a filter left out commit_of_100_keys or no commit succeeded; there is no median
    // to print then.
    if (g_commit_ms.empty()) {
        return 1;
    }
    // Both picks below index by rank, so they need the sorted order. With 200 samples they take
    // indices 100 and 198; with a single one, both take index 0.
    std::sort(g_commit_ms.begin(), g_commit_ms.end());
    const double median = g_commit_ms[g_commit_ms.size() / 2];
    const double worst_percent = g_commit_ms[g_commit_ms.size() * 99 / 100];
    std::printf("settings commit of 100 keys ms: %.3f (median of %zu frames; 99th percentile %.3f)\n", median,
                g_commit_ms.size(), worst_percent);
    return 0;
}
