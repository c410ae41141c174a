// The round's last seconds and its end screen at 2,000 followers: the clock's last frames with every
// label and the time-out popup shown, the frame that swaps the round for the end screen (thousands of
// characters hidden at once), and the end screen's frames while a claim's coins fly. Each is held
// against the round's frame budget (1.3 ms on one core, the same as bench_round's headline).

#include "Crowd_Growth.h"
#include "autopilot/Autopilot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/ui/Button.h"
#include "round/Coin_Claim.h"
#include "round/Panel_Manager.h"
#include "round/Timer.h"
#include "scenes/Element_Paths.h"
#include "scenes/Scenes.h"
#include "scenes/round/Game_Scene.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double BUDGET_MS = 1.3;

double timed_step(engine::World& world) {
    const Clock::time_point begin = Clock::now();
    world.step_fixed();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

void report(const char* what, const std::vector<double>& frames) {
    double sum = 0;
    for (double frame : frames) {
        sum += frame;
    }
    const double mean = sum / static_cast<double>(frames.size());
    const double worst = *std::max_element(frames.begin(), frames.end());
    std::printf("%s: %zu frames, mean %.3f ms (%.2f of the budget), worst %.3f ms (%.2f)\n", what, frames.size(), mean,
                mean / BUDGET_MS, worst, worst / BUDGET_MS);
}

} // namespace

int main() {
    engine::log_set_stderr_level(engine::LogLevel::ERROR);
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 11, .assets = &assets}};
    Autopilot autopilot{11};
    Register_Scenes(world);
    world.system<engine::AudioSystem>().load_sound_bank(assets);
    state::Set_Flag(world.settings(), state::Keys::Tutorial_State);
    world.load_scene_now(GAME_SCENE_NAME);
    for (int i = 0; i < 300; ++i) { // past the countdown
        autopilot.feed(world);
        world.step_fixed();
    }
    Grow_Crowds(world, 2000);
    for (int i = 0; i < 120; ++i) { // let the crowds form up
        autopilot.feed(world);
        world.step_fixed();
    }
    world.find_component<Timer>()->timeRemaining = 3.0f;
    std::vector<double> last_seconds;
    std::vector<double> swap;
    const Panel_Manager* panels = world.find_component<Panel_Manager>();
    while (!panels->Final_Shown()) {
        autopilot.feed(world);
        const double frame = timed_step(world);
        (panels->Final_Shown() ? swap : last_seconds).push_back(frame);
    }
    world.find(END_CLAIM_BUTTON)->get_component<engine::Button>()->click();
    std::vector<double> burst;
    for (int i = 0; i < 90; ++i) {
        burst.push_back(timed_step(world));
    }
    report("last seconds of the round with its labels", last_seconds);
    report("the frame that opens the end screen", swap);
    report("end screen while the coins fly", burst);
    std::printf("end screen frame ms while the coins fly: %.3f\n", *std::max_element(burst.begin(), burst.end()));
    return 0;
}
