// The round scene stepped headless at the fixed step with followers spread over the five crowds, the
// crowds moving (the autopilot steers the player, the rivals patrol and chase). The follower counts come
// from the command line (default 250, 1,000, 2,000, 4,000 and 8,000). The world's frame is timed apart
// from the autopilot, which is an input device outside the frame; the per-follower cost at 8,000 against
// 2,000 shows whether the frame grows linearly with the crowd. With 2,000 among the counts, the peer runs
// in the same process: the stock crowd library's update on 2,000 agents chasing five leaders through a city
// (Stock_Crowd.h), and the round's frame per follower is set against its cost per agent.

#include "Crowd_Growth.h"
#include "Stock_Crowd.h"
#include "autopilot/Autopilot.h"
#include "crowd/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "rivals/Enemy.h"
#include "scenes/Scenes.h"
#include "scenes/round/Game_Scene.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

struct Round {
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 11, .assets = &assets}};
    Autopilot autopilot{11};

    void step() {
        autopilot.feed(world);
        world.step_fixed();
    }
};

void add_phases(engine::FrameProfile& sum, const engine::FrameProfile& frame) {
    sum.start_us += frame.start_us;
    sum.physics_us += frame.physics_us;
    sum.update_us += frame.update_us;
    sum.timed_us += frame.timed_us;
    sum.navigation_animation_us += frame.navigation_animation_us;
    sum.late_update_us += frame.late_update_us;
    sum.tweens_us += frame.tweens_us;
    sum.end_us += frame.end_us;
}

struct Spread {
    double median = 0, mean = 0, high = 0;
};

Spread spread_of(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    Spread result;
    result.median = samples[samples.size() / 2];
    result.high = samples[samples.size() * 95 / 100];
    for (double sample : samples) {
        result.mean += sample;
    }
    result.mean /= static_cast<double>(samples.size());
    return result;
}

struct Measured {
    double frame_ms = 0;  ///< the world's mean frame
    size_t followers = 0; ///< followers made (the reward comes in tens)
};

Measured measure(int followers) {
    Round round;
    engine::log_set_stderr_level(engine::LogLevel::ERROR);
    Register_Scenes(round.world);
    round.world.system<engine::AudioSystem>().load_sound_bank(round.assets);
    state::Set_Flag(round.world.settings(),
                    state::Keys::Tutorial_State); // a returning player: the countdown starts at once
    round.world.load_scene_now(GAME_SCENE_NAME);
    for (int i = 0; i < 300; ++i) { // past the countdown: rivals released
        round.step();
    }
    Grow_Crowds(round.world, followers);
    for (int i = 0; i < 120; ++i) { // let the crowds form up
        round.step();
    }
    std::vector<double> frames;
    std::vector<double> autopilot;
    engine::FrameProfile phases; // summed over the measured frames
    const engine::NavigationStats nav_before = round.world.system<engine::Navigation>().stats();
    double resting = 0; // agents resting, summed over the measured frames
    double far = 0;     // agents in the far turns, the same
    for (int i = 0; i < 300; ++i) {
        const Clock::time_point begin = Clock::now();
        round.autopilot.feed(round.world);
        autopilot.push_back(milliseconds_since(begin));
        const Clock::time_point frame_begin = Clock::now();
        round.world.step_fixed();
        frames.push_back(milliseconds_since(frame_begin));
        add_phases(phases, round.world.profile());
        resting += round.world.system<engine::Navigation>().stats().agents_resting;
        far += round.world.system<engine::Navigation>().stats().agents_far;
    }
    const engine::NavigationStats nav_after = round.world.system<engine::Navigation>().stats();
    size_t total = 0;
    for (engine::Object* group : round.world.find("Strays_Group")->children()) {
        total += group->child_count();
    }
    const Spread frame = spread_of(frames);
    const Spread pilot = spread_of(autopilot);
    std::printf("followers %5zu (asked %d): frame median %.3f ms, mean %.3f ms, 95th %.3f ms; "
                "autopilot mean %.3f ms, 95th %.3f ms\n",
                total, followers, frame.median, frame.mean, frame.high, pilot.mean, pilot.high);
    const double n = static_cast<double>(frames.size());
    std::printf("  mean phases (us): start %.0f, physics %.0f, update %.0f, timed %.0f, navigation+animation %.0f, "
                "late %.0f, tweens %.0f, end %.0f\n",
                phases.start_us / n, phases.physics_us / n, phases.update_us / n, phases.timed_us / n,
                phases.navigation_animation_us / n, phases.late_update_us / n, phases.tweens_us / n, phases.end_us / n);
    std::printf("  navigation: %.0f of %d agents resting, %.0f pushes a frame\n", resting / n,
                nav_after.agents_in_crowd, static_cast<double>(nav_after.pushes - nav_before.pushes) / n);
    std::printf("  far from the player: %.0f agents steering in the far turns\n", far / n);
    std::printf("  per follower: %.3f us a frame\n",
                frame.mean * 1000.0 / static_cast<double>(std::max<size_t>(total, 1)));
    return {frame.mean, std::max<size_t>(total, 1)};
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const int count = std::atoi(argv[i]);
        if (count <= 0) {
            std::fprintf(stderr,
                         "usage: bench_round [FOLLOWERS...] (positive counts; default 250 1000 2000 4000 8000)\n");
            return 2;
        }
        counts.push_back(count);
    }
    if (counts.empty()) {
        counts = {250, 1000, 2000, 4000, 8000};
    }
    std::map<int, Measured> measured;
    for (int count : counts) {
        measured[count] = measure(count);
    }
    auto per_follower = [&](int count) {
        return measured[count].frame_ms / static_cast<double>(measured[count].followers);
    };
    if (measured.count(2000) != 0 && measured.count(8000) != 0) {
        std::printf("round per-follower cost 8000/2000: %.3f\n", per_follower(8000) / per_follower(2000));
    }
    if (measured.count(2000) != 0) {
        std::printf("round frame ms at 2000 followers: %.3f\n", measured[2000].frame_ms);
        const double stock_us = stock_crowd::Per_Agent_Update_Us(2000);
        std::printf("stock crowd library update per agent at 2000 agents: %.3f us\n", stock_us);
        if (stock_us > 0.0) {
            std::printf("round frame per follower / stock per-agent update at 2000: %.3f\n",
                        per_follower(2000) * 1000.0 / stock_us);
        }
    }
    return 0;
}
