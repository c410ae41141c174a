// How long the round scene takes to stand up from its assets, on one core: the authored records read,
// the city block laid out and assembled, the navmesh baked, the crowds, interface and everything else
// built, up to the first frame. The sound bank is synthesised apart (it is made once per launch, before
// any scene) and printed apart. Each load runs in a fresh world from freshly read assets; the first load
// of the process also makes the shared meshes, so it is printed apart too, and the headline is the
// median of the loads after it. The arena and the bake are timed alone as well, in worlds of their own.
// Then what a launch after the first does, beside it in the same run: the same loads with a cache folder
// already holding the sound bank and the navmesh (as the data folder does after the first launch), and
// the sound bank read from it against its synthesis.
// Last lines: "round scene load ms: X", then "round scene load with the cache over without: R".

#include "menus/Shop_System_Class.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "rivals/Player_Names_Class.h"
#include "round/In_Game_Data_Class.h"
#include "scenes/Scenes.h"
#include "scenes/round/Arena_Builder.h"
#include "scenes/round/Game_Scene.h"
#include "scenes/round/Round_Interface_Data.h"
#include "scenes/round/Round_Records.h"
#include "scenes/shared/Scene_Data.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct Load {
    double records_ms = 0, sound_ms = 0, scene_ms = 0, first_frame_ms = 0;
    size_t objects = 0, batches = 0;
};

/// One load; with CACHE (a folder) the world keeps and reads its sound bank and navmesh there.
Load load_once(const std::filesystem::path& cache = {}) {
    Load load;
    Clock::time_point begin = Clock::now();
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 3, .assets = &assets, .cache_folder = cache}};
    Read_Round_Records(assets);
    load.records_ms = milliseconds_since(begin);
    begin = Clock::now();
    world.system<engine::AudioSystem>().load_sound_bank(assets);
    load.sound_ms = milliseconds_since(begin);
    Register_Scenes(world);
    begin = Clock::now();
    world.load_scene_now(GAME_SCENE_NAME);
    load.scene_ms = milliseconds_since(begin);
    begin = Clock::now();
    world.step_fixed();
    load.first_frame_ms = milliseconds_since(begin);
    load.objects = world.object_count();
    // What the client would draw from the round's camera: the batches are its draw calls for meshes.
    if (const engine::Camera* camera = engine::Camera::main(world)) {
        engine::DrawList list;
        list.build(world, *camera);
        load.batches = list.batches().size();
    }
    return load;
}

// The arena alone, then its bake, in a world of their own.
void time_arena_and_bake(double& arena_ms, double& bake_ms) {
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 3, .assets = &assets}};
    const Game_Scene_Data& data = assets.record<Game_Scene_Data>();
    Clock::time_point begin = Clock::now();
    Build_Arena(world, data.arena);
    arena_ms = milliseconds_since(begin);
    begin = Clock::now();
    const engine::NavBakeResult baked = world.system<engine::Navigation>().bake_from_scene();
    bake_ms = milliseconds_since(begin);
    if (!baked.ok()) {
        std::printf("  navmesh not baked: %s\n", baked.reason.c_str());
    }
}

} // namespace

int main() {
    engine::log_set_stderr_level(engine::LogLevel::ERROR);
    constexpr int LOADS = 9;
    const Load cold = load_once();
    std::vector<double> records, sound, scene, first_frame, total;
    Load last;
    for (int i = 0; i < LOADS; ++i) {
        last = load_once();
        records.push_back(last.records_ms);
        sound.push_back(last.sound_ms);
        scene.push_back(last.scene_ms);
        first_frame.push_back(last.first_frame_ms);
        total.push_back(last.records_ms + last.scene_ms);
    }
    std::vector<double> arena, bake;
    for (int i = 0; i < LOADS; ++i) {
        double arena_ms = 0, bake_ms = 0;
        time_arena_and_bake(arena_ms, bake_ms);
        arena.push_back(arena_ms);
        bake.push_back(bake_ms);
    }
    std::printf("first load of the process (meshes made): records %.1f ms + scene %.1f ms\n", cold.records_ms,
                cold.scene_ms);
    std::printf("median of %d loads: records %.1f ms, scene %.1f ms (arena alone %.1f ms, its bake alone %.1f ms), "
                "first frame %.1f ms\n",
                LOADS, median(records), median(scene), median(arena), median(bake), median(first_frame));
    std::printf("sound bank synthesis (apart): %.1f ms\n", median(sound));
    std::printf("scene: %zu objects; %zu instanced mesh batches in view of the round's camera at the start\n",
                last.objects, last.batches);
    std::printf("round scene load ms: %.1f\n", median(total));

    // A launch after the first: the cache made by one load, then read by each of the others.
    const engine::TemporaryFolder cache("kalabalik-bench-cache");
    load_once(cache.path());
    std::vector<double> cached_sound, cached_total;
    for (int i = 0; i < LOADS; ++i) {
        const Load warm = load_once(cache.path());
        cached_sound.push_back(warm.sound_ms);
        cached_total.push_back(warm.records_ms + warm.scene_ms);
    }
    std::printf("with the cache: sound bank %.1f ms (synthesised %.1f ms: %.3f of it), round scene load %.1f ms\n",
                median(cached_sound), median(sound), median(cached_sound) / median(sound), median(cached_total));
    std::printf("round scene load with the cache over without: %.3f\n", median(cached_total) / median(total));
    return 0;
}
