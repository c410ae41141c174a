// Two crowds of 500 meeting head-on in the round scene, stepped headless at the fixed step: the player's
// crowd walks east along a street (the player's finger on the stick, as the autopilot drags it) and
// stops when the rival is near, since steering during a fight breaks it off; the rival's crowd walks west
// into it; the other rivals are taken off the street. Timed apart: the frame in
// which the first followers touch (the contact rules and the pairing of 1,000 followers run in it), and
// the mean frame of the fight that follows, with the crowd sizes before and after so that a run in which
// nobody fought (or nobody fell) shows as one. The crowds come from the ten-follower reward, as in
// bench_round. Several rounds, one seed each: the contact frame is a single frame per round, so the
// median of the rounds is quoted, and the fight's worst frame over its mean frame (a spike's size against
// the fight around it, which the machine's speed does not change), the median over the rounds.

#include "Crowd_Growth.h"
#include "autopilot/Autopilot_Finger.h"
#include "crowd/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavAgent.h"
#include "platform/render/RenderSystem.h"
#include "rivals/Boost.h"
#include "rivals/Enemy.h"
#include "rivals/Patrol.h"
#include "scenes/Scenes.h"
#include "scenes/round/Game_Scene.h"
#include "scenes/shared/Scene_Data.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int CROWD = 500;
constexpr int ROUNDS = 5;
constexpr int FORM_UP_FRAMES = 180; // the new followers spread out behind their leaders
constexpr int MAX_APPROACH_FRAMES = 1200;
constexpr float LET_GO_DISTANCE = 24.0f; // the player lets go of the stick with the rival leader this near
constexpr int MAX_FIGHT_FRAMES = 1200;   // a fight lasts while both crowds have followers
constexpr engine::Vec3 PLAYER_START{21.5f, 0.0f, 58.0f}; // 52 units apart on the street along z = 58
constexpr engine::Vec3 RIVAL_START{73.5f, 0.0f, 58.0f};

double milliseconds_since(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

int Followers(const engine::Object* container) {
    return container != nullptr ? static_cast<int>(container->child_count()) : 0;
}

struct Round {
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world;
    Autopilot_Finger finger;
    std::vector<engine::InputEvent> events;
    Player* player = nullptr;
    Enemy* rival = nullptr;

    explicit Round(uint64_t seed) : world({.seed = seed, .assets = &assets}) {}

    /// Holds the stick towards DIRECTION (or lets go), then steps one frame; returns the frame's time.
    double step(std::optional<engine::Vec2> direction) {
        events.clear();
        const float stick_radius = assets.record<Game_Scene_Data>().joystick_background_size * 0.5f;
        finger.hold_stick(world.system<engine::RenderSystem>().screen, stick_radius, direction, events);
        for (const engine::InputEvent& event : events) {
            world.system<engine::Input>().push(event);
        }
        const Clock::time_point begin = Clock::now();
        world.step_fixed();
        return milliseconds_since(begin);
    }
    [[nodiscard]] int ours() const { return Followers(player->Player_Parent.get()); }
    [[nodiscard]] int theirs() const { return Followers(rival->Enemy_Parent.get()); }
    [[nodiscard]] bool fighting() const { return player->Fight_State; }
};

// The round scene past its countdown, with the player and one rival at the street's two ends, their
// crowds grown to CROWD, and the other rivals, their followers and the pickups gone.
void set_up(Round& round) {
    engine::World& world = round.world;
    Register_Scenes(world);
    world.system<engine::AudioSystem>().load_sound_bank(round.assets);
    state::Set_Flag(world.settings(), state::Keys::Tutorial_State); // a returning player: the countdown starts at once
    world.load_scene_now(GAME_SCENE_NAME);
    for (int i = 0; i < 300; ++i) {
        round.step(std::nullopt);
    }
    round.player = world.find_component<Player>();
    std::vector<Enemy*> rivals = world.find_components<Enemy>();
    round.rival = rivals.front();
    for (Enemy* other : rivals) {
        if (other == round.rival) {
            continue;
        }
        if (engine::Object* container = other->Enemy_Parent.get()) {
            for (engine::Object* follower : std::vector<engine::Object*>(container->children())) {
                world.remove(*follower);
            }
        }
        world.remove(other->object());
    }
    // A pickup on the street between them would double or halve a crowd on the way: the fight is
    // measured at its authored sizes.
    for (Boost* pickup : world.find_components<Boost>()) {
        world.remove(pickup->object().parent() != nullptr ? *pickup->object().parent() : pickup->object());
    }
    round.rival->get_component<Patrol>()->set_enabled(false); // it waits at its end until the walk
    engine::NavAgent* rival_agent = round.rival->get_component<engine::NavAgent>();
    rival_agent->warp(RIVAL_START);
    rival_agent->reset_path();
    round.player->object().set_position(PLAYER_START);
    round.step(std::nullopt);
    // Followers are made at their leader and join its crowd: the five the rival started with stay.
    for (engine::Object* container : {round.player->Player_Parent.get(), round.rival->Enemy_Parent.get()}) {
        for (engine::Object* follower : std::vector<engine::Object*>(container->children())) {
            world.remove(*follower);
        }
    }
    round.step(std::nullopt);
    Lift_Crowd_Limits(world);
    while (round.ours() + 10 <= CROWD) {
        round.player->Plus10();
    }
    while (round.theirs() + 10 <= CROWD) {
        round.rival->Plus10();
    }
    for (int i = 0; i < FORM_UP_FRAMES; ++i) {
        round.step(std::nullopt);
    }
}

struct Measured {
    bool met = false;
    double contact_ms = 0;
    double fight_mean_ms = 0;
    int ours_before = 0, theirs_before = 0, ours_after = 0, theirs_after = 0;
    int ours_midway = 0, theirs_midway = 0; ///< after the middle frame of the fight
    double fight_worst_ms = 0;
    int fight_frames = 0; ///< frames with both crowds still in it
    engine::FrameProfile contact_phases;
    engine::FrameProfile worst_phases;
};

Measured measure(uint64_t seed) {
    Round round(seed);
    set_up(round);
    Measured result;
    engine::NavAgent* rival_agent = round.rival->get_component<engine::NavAgent>();
    for (int i = 0; i < MAX_APPROACH_FRAMES && !round.fighting(); ++i) {
        rival_agent->set_destination(round.player->object().position());
        result.ours_before = round.ours();
        result.theirs_before = round.theirs();
        const bool near =
            engine::distance(round.player->object().position(), round.rival->object().position()) < LET_GO_DISTANCE;
        result.contact_ms = round.step(near ? std::nullopt : std::optional<engine::Vec2>(engine::Vec2{1.0f, 0.0f}));
        result.contact_phases = round.world.profile();
    }
    if (!round.fighting()) {
        return result;
    }
    result.met = true;
    // The rival steers itself in the fight; the player lets go of the stick, or steering would break it off.
    round.rival->get_component<Patrol>()->set_enabled(true);
    std::vector<double> frames;
    std::vector<std::pair<int, int>> sizes; // after each frame
    while (round.ours() > 0 && round.theirs() > 0 && frames.size() < MAX_FIGHT_FRAMES) {
        frames.push_back(round.step(std::nullopt));
        sizes.emplace_back(round.ours(), round.theirs());
        if (frames.back() >= result.fight_worst_ms) {
            result.fight_worst_ms = frames.back();
            result.worst_phases = round.world.profile();
        }
    }
    result.fight_frames = static_cast<int>(frames.size());
    for (double frame : frames) {
        result.fight_mean_ms += frame / static_cast<double>(frames.size());
    }
    if (!sizes.empty()) {
        std::tie(result.ours_midway, result.theirs_midway) = sizes[sizes.size() / 2];
    }
    result.ours_after = round.ours();
    result.theirs_after = round.theirs();
    return result;
}

} // namespace

int main() {
    engine::log_set_stderr_level(engine::LogLevel::ERROR);
    std::vector<double> contacts;
    std::vector<double> fights;
    std::vector<double> spikes; // worst over mean fight frame
    bool fought = true;
    for (uint64_t seed = 1; seed <= ROUNDS; ++seed) {
        const Measured m = measure(seed);
        if (!m.met) {
            std::printf("seed %llu: the crowds never met (%d and %d followers)\n",
                        static_cast<unsigned long long>(seed), m.ours_before, m.theirs_before);
            fought = false;
            continue;
        }
        const engine::FrameProfile& p = m.contact_phases;
        std::printf("seed %llu: crowds %d v %d at contact, %d v %d midway, %d v %d after %d fight frames; "
                    "contact frame %.3f ms "
                    "(physics %.0f us, update %.0f, navigation+animation %.0f, late %.0f, end %.0f); "
                    "fight mean frame %.3f ms, worst %.3f ms\n",
                    static_cast<unsigned long long>(seed), m.ours_before, m.theirs_before, m.ours_midway,
                    m.theirs_midway, m.ours_after, m.theirs_after, m.fight_frames, m.contact_ms, p.physics_us,
                    p.update_us, p.navigation_animation_us, p.late_update_us, p.end_us, m.fight_mean_ms,
                    m.fight_worst_ms);
        const engine::FrameProfile& w = m.worst_phases;
        std::printf("  worst fight frame: physics %.0f us, update %.0f, timed %.0f, navigation+animation %.0f, "
                    "late %.0f, end %.0f\n",
                    w.physics_us, w.update_us, w.timed_us, w.navigation_animation_us, w.late_update_us, w.end_us);
        if (m.fight_frames == 0 || (m.ours_after >= m.ours_before && m.theirs_after >= m.theirs_before)) {
            std::printf("seed %llu: nobody fell: not a fight\n", static_cast<unsigned long long>(seed));
            fought = false;
        }
        contacts.push_back(m.contact_ms);
        fights.push_back(m.fight_mean_ms);
        spikes.push_back(m.fight_mean_ms > 0 ? m.fight_worst_ms / m.fight_mean_ms : 0.0);
    }
    if (contacts.empty()) {
        return 1;
    }
    std::sort(contacts.begin(), contacts.end());
    std::sort(fights.begin(), fights.end());
    std::sort(spikes.begin(), spikes.end());
    std::printf("fight mean frame ms at 500v500: %.3f\n", fights[fights.size() / 2]);
    std::printf("fight contact frame ms at 500v500: %.3f\n", contacts[contacts.size() / 2]);
    std::printf("fight worst/mean frame: %.2f\n", spikes[spikes.size() / 2]);
    return fought ? 0 : 1;
}
