// Tween budgets: menus re-issue their running tweens every frame, so 10,000 identical re-issues (one per
// node, each node with its tween running) must stay within 1 ms; and one frame advancing 10,000 tweens.

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int NODES = 10000;

struct Menu_Scene {
    engine::World world;
    engine::Tweens& tweens = world.system<engine::Tweens>();
    std::vector<engine::Object*> panels;

    Menu_Scene() {
        panels.reserve(NODES);
        for (int i = 0; i < NODES; ++i) {
            panels.push_back(&world.create_object("Panel"));
        }
        reissue();
        world.step_fixed(); // every tween is now running
    }
    // As a menu writes it each frame: the target from the layout, the easing by name.
    void reissue() {
        for (int i = 0; i < NODES; ++i) {
            tweens.move(*panels[static_cast<size_t>(i)], {static_cast<float>(i % 100), 0.0f, 0.0f}, 1000.0f,
                        {.ease = "InOutQuart"});
        }
    }
};

void BM_ReissueOfRunningTweens(benchmark::State& state) {
    Menu_Scene scene;
    for (auto _ : state) {
        scene.reissue();
    }
    state.SetItemsProcessed(state.iterations() * NODES);
}
BENCHMARK(BM_ReissueOfRunningTweens)->Unit(benchmark::kMicrosecond);

void BM_FrameAdvancing10000Tweens(benchmark::State& state) {
    Menu_Scene scene;
    for (auto _ : state) {
        scene.world.step_fixed();
    }
}
BENCHMARK(BM_FrameAdvancing10000Tweens)->Unit(benchmark::kMicrosecond);

/// The median over many frames of one frame's 10,000 re-issues, in milliseconds.
double median_reissue_ms() {
    Menu_Scene scene;
    std::vector<double> samples;
    for (int frame = 0; frame < 101; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        scene.reissue();
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        scene.world.step_fixed();
    }
    if (scene.tweens.count() != static_cast<size_t>(NODES)) {
        std::printf("unexpected: %zu tweens after re-issues\n", scene.tweens.count());
    }
    std::nth_element(samples.begin(), samples.begin() + 50, samples.end());
    return samples[50];
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("tween re-issue of 10000 ms: %.3f\n", median_reissue_ms());
    return 0;
}
