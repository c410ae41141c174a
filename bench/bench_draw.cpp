// Drawing cost of a crowd scene offscreen: 1,000 characters, 100 buildings and 20 labels with the
// interface on top, at 540 × 960 on this machine's GL (Mesa's software renderer here).
// Prints frames per second and draw calls per frame; the last line is "draw calls per frame: N".
// Options: --screenshot FILE writes the scene's picture, --small 1 draws the tests' small scene instead,
// --round SECONDS draws the real round scene built from the assets, stepped that many game seconds (the
// countdown over, the rivals out), then with a crowd of 100 for the player and 30 for each rival; the usual Google
// Benchmark flags also work.

#include "../tests/platform/client/Project_Font.h"
#include "../tests/platform/client/Street_Scene.h"
#include "crowd/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/client/Client.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "rivals/Enemy.h"
#include "scenes/Scenes.h"
#include "scenes/round/Game_Scene.h"
#include "state/Stored_Keys.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

engine::World* g_world = nullptr;
engine::Client* g_client = nullptr;

void BM_Draw_Frame(benchmark::State& state) {
    for (auto _ : state) {
        g_world->step(1.0f / 60.0f);
        g_client->finish(); // count the rendering, not only the submission
    }
    const engine::DrawStats& stats = g_client->stats();
    state.counters["draw_calls"] = double(stats.draw_calls);
    state.counters["triangles"] = double(stats.triangles);
    state.counters["instances"] = double(stats.instances);
}

// Plays the round for SECONDS, then gives the player a crowd of 100 and each rival one of 30, and lets
// them form up: a busy frame of the round as a player sees it.
void step_round(engine::World& world, double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
        world.step_fixed();
    }
    if (Player* player = world.find_component<Player>()) {
        for (int i = 0; i < 10; ++i) {
            player->Plus10();
        }
    }
    for (Enemy* rival : world.find_components<Enemy>()) {
        for (int i = 0; i < 3; ++i) {
            rival->Plus10();
        }
    }
    for (int i = 0; i < 120; ++i) {
        world.step_fixed();
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    StreetSceneDesc desc{.characters = 1000, .buildings = 100, .labels = 20};
    double round_seconds = -1.0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            screenshot = argv[i + 1];
        } else if (std::strcmp(argv[i], "--small") == 0) {
            desc = {};
        } else if (std::strcmp(argv[i], "--round") == 0) {
            round_seconds = std::atof(argv[i + 1]);
        }
    }
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 3, .assets = &assets}};
    std::unique_ptr<StreetScene> scene;
    if (round_seconds >= 0.0) {
        engine::log_set_stderr_level(engine::LogLevel::ERROR);
        Register_Scenes(world);
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        state::Set_Flag(world.settings(),
                        state::Keys::Tutorial_State); // a returning player: the countdown starts at once
        world.load_scene_now(GAME_SCENE_NAME);
    } else {
        scene = std::make_unique<StreetScene>(world, desc);
    }
    engine::Client& client = world.system<engine::Client>();
    const engine::ClientResult opened =
        client.open({.offscreen = true, .width = 540, .height = 960, .vsync = false, .font = project_font()});
    if (!opened.ok()) {
        std::fprintf(stderr, "bench_draw: %s\n", opened.reason.c_str());
        return 2;
    }
    g_world = &world;
    g_client = &client;
    if (round_seconds >= 0.0) {
        step_round(world, round_seconds);
    }
    world.step(1.0f / 60.0f);
    if (!screenshot.empty()) {
        client.save_screenshot(screenshot);
    }
    // Timed by hand too, so the figures below do not depend on the benchmark library's output format.
    benchmark::RegisterBenchmark("BM_Draw_Frame", BM_Draw_Frame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int FRAMES = 60;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; ++i) {
        world.step(1.0f / 60.0f);
        client.finish();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const engine::DrawStats& stats = client.stats();
    std::printf("scene: %zu instances drawn (%zu outside the view), %zu triangles, %zu world labels, %zu batches\n",
                stats.instances, client.draw_list().culled_count(), stats.triangles, stats.labels,
                client.draw_list().batches().size());
    std::printf("frames per second: %.1f\n", double(FRAMES) / seconds);
    std::printf("draw calls per frame: %d\n", stats.draw_calls);
    client.close();
    return 0;
}
