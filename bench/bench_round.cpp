// The round scene stepped headless at the fixed step with 250, 1,000 and 2,000 followers spread over the
// five crowds, the crowds moving (the autopilot steers the player, the rivals patrol and chase).

#include "Autopilot.h"
#include "crowd/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "rivals/Enemy.h"
#include "scenes/Game_Scene.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct Round {
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 11, .assets = &assets}};
    Autopilot autopilot{11};

    void step() {
        autopilot.feed(world);
        world.step_fixed();
    }
};

// Grows the five crowds to about FOLLOWERS in all, a fifth each, through the ten-follower reward.
void grow_crowds(Round& round, int followers) {
    Player* player = round.world.find_component<Player>();
    std::vector<Enemy*> rivals = round.world.find_components<Enemy>();
    const int per_crowd = followers / 5;
    auto count = [](engine::Object* container) { return container ? static_cast<int>(container->child_count()) : 0; };
    while (count(player->Player_Parent.get()) + 10 <= per_crowd) {
        player->Plus10();
    }
    for (Enemy* rival : rivals) {
        while (count(rival->Enemy_Parent.get()) + 10 <= per_crowd) {
            rival->Plus10();
        }
    }
}

double measure(int followers) {
    Round round;
    engine::log_set_stderr_level(engine::LogLevel::ERROR);
    Register_Scenes(round.world);
    round.world.system<engine::AudioSystem>().load_sound_bank(round.assets);
    round.world.load_scene_now(GAME_SCENE_NAME);
    for (int i = 0; i < 300; ++i) { // past the countdown: rivals released
        round.step();
    }
    grow_crowds(round, followers);
    for (int i = 0; i < 120; ++i) { // let the crowds form up
        round.step();
    }
    std::vector<double> frames;
    for (int i = 0; i < 300; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        round.step();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(frames.begin(), frames.end());
    size_t total = 0;
    for (engine::Object* group : round.world.find("Strays_Group")->children()) {
        total += group->child_count();
    }
    const double median = frames[frames.size() / 2];
    double mean = 0;
    for (double f : frames) {
        mean += f;
    }
    mean /= static_cast<double>(frames.size());
    std::printf("followers %5zu (asked %d): frame median %.3f ms, mean %.3f ms, 95th %.3f ms\n", total, followers,
                median, mean, frames[frames.size() * 95 / 100]);
    const auto& profile = round.world.profile();
    std::printf("  last frame phases (us): physics %.0f, update %.0f, timed %.0f, navigation+animation %.0f, "
                "late %.0f, tweens %.0f, end %.0f\n",
                profile.physics_us, profile.update_us, profile.timed_us, profile.navigation_animation_us,
                profile.late_update_us, profile.tweens_us, profile.end_us);
    return mean;
}

} // namespace

int main() {
    measure(250);
    measure(1000);
    const double at_2000 = measure(2000);
    std::printf("round frame ms at 2000 followers: %.3f\n", at_2000);
    return 0;
}
