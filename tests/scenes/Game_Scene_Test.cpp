#include "arena/Camera_Transparent.h"
#include "arena/Follow_the_Target.h"
#include "arena/HideObjects.h"
#include "audio/SoundManager.h"
#include "crowd/Kill.h"
#include "crowd/NPC_Follow.h"
#include "crowd/Player.h"
#include "crowd/Player_Collision.h"
#include "crowd/Player_Fight.h"
#include "menus/Characters.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VariableJoystick.h"
#include "rivals/Enemy.h"
#include "rivals/Enemy_Collision.h"
#include "rivals/Enemy_Fight.h"
#include "rivals/Boost.h"
#include "rivals/Patrol.h"
#include "round/Panel_Manager.h"
#include "round/Coin_Claim.h"
#include "round/In_Game_Data_Class.h"
#include "round/Timer.h"
#include "scenes/Game_Scene.h"
#include "scenes/Round_Interface_Data.h"
#include "scenes/Scene_Data.h"
#include "state/Stored_Keys.h"
#include "scenes/Scenes.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <memory>
#include <unistd.h>

namespace {

class GameScene : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 2, .assets = &assets}};
    void SetUp() override {
        Register_Scenes(world);
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        state::Set_Flag(world.settings(), state::Keys::Tutorial_State); // a player who has seen the tutorial
        ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
    }
};

std::string run(const std::string& command) {
    std::array<char, 4096> buffer{};
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        output += buffer.data();
    }
    return output;
}

} // namespace

TEST_F(GameScene, TheSceneHoldsWhatTheRoundNeeds) {
    world.step_fixed();
    engine::Object* managements = world.find_with_tag("Managements");
    ASSERT_NE(managements, nullptr);
    const Characters* registry = managements->get_component<Characters>();
    ASSERT_EQ(registry->Characters_List.size(), 10u);
    for (const auto& follower_template : registry->Characters_List) {
        EXPECT_NE(follower_template->get_component<NPC_Follow>(), nullptr);
    }
    const std::vector<engine::Object*> leaders = world.find_all_with_tag("Player");
    ASSERT_EQ(leaders.size(), 1u) << "only the selected character's leader is active";
    EXPECT_EQ(leaders[0]->get_component<Player>()->Player_Type_Index, registry->Character_Index);
    engine::Object* group = world.find("Strays_Group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->child_count(), 5u);
    EXPECT_EQ(leaders[0]->get_component<Player>()->Player_Parent.get(), group->child(0));
    EXPECT_NE(world.find("Canvas/Variable_Joystick")->get_component<engine::VariableJoystick>(), nullptr);
    EXPECT_NE(SoundManager::Try_Instance(), nullptr);
    EXPECT_TRUE(world.find_all_with_tag("Enemy").empty()) << "rivals wait for the countdown";
    // Fights: the leader's parts, the hit effect of every follower, the panel manager and the kill label.
    EXPECT_NE(leaders[0]->get_component<Player_Collision>()->panel_Manager.get(), nullptr);
    EXPECT_NE(leaders[0]->get_component<Player_Fight>()->Punch_Particle.get(), nullptr);
    for (const auto& follower_template : registry->Characters_List) {
        EXPECT_NE(follower_template->get_component<NPC_Follow>()->Punch_Particle.get(), nullptr);
    }
    EXPECT_NE(world.find("Panel_Manager")->get_component<Panel_Manager>()->in_Game_Data_Class, nullptr);
    EXPECT_NE(world.find("Kill")->get_component<Kill>()->Kill_Text.get(), nullptr);
}

TEST_F(GameScene, TheCountdownReleasesFourRivalsWithFiveFollowersEach) {
    for (int i = 0; i < 60 * 5; ++i) {
        world.step_fixed();
    }
    const std::vector<engine::Object*> rivals = world.find_all_with_tag("Enemy");
    ASSERT_EQ(rivals.size(), 4u);
    std::vector<int> slots;
    for (engine::Object* rival : rivals) {
        EXPECT_NE(rival->get_component<Enemy_Collision>()->panel_Manager.get(), nullptr);
        EXPECT_EQ(rival->get_component<Enemy_Fight>()->Punch_Range, 10.0f);
        const Enemy* enemy = rival->get_component<Enemy>();
        slots.push_back(enemy->Player_Index);
        EXPECT_GE(enemy->Crowd_Size, 5);
        EXPECT_FALSE(enemy->Name.empty());
        EXPECT_EQ(rival->get_component<Patrol>()->points.size(), 4u);
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(GameScene, PickupsLieOnTheStreetsAndEveryLeaderHasAHiddenTrail) {
    world.step_fixed();
    const Game_Scene_Data& data = assets.record<Game_Scene_Data>();
    const Arena_Data& arena = data.arena;
    // A street's centre line runs every pitch, the outer ones at the arena's edges.
    const auto on_street = [&](float along, int blocks) {
        for (int k = 0; k <= blocks; ++k) {
            const float centre = (static_cast<float>(k) - static_cast<float>(blocks) * 0.5f) * arena.pitch();
            if (std::abs(along - centre) <= arena.street_width * 0.5f) {
                return true;
            }
        }
        return false;
    };
    engine::Object* spawner = world.find("Boost_Spawner");
    ASSERT_NE(spawner, nullptr);
    std::array<int, 4> kinds{};
    for (engine::Object* point : spawner->children()) {
        for (engine::Object* pickup : point->children()) {
            const engine::Vec3 at = pickup->position();
            EXPECT_TRUE(on_street(at.x, arena.blocks_x) || on_street(at.z, arena.blocks_z)) << at.x << ", " << at.z;
            const Boost* boost = pickup->get_component_in_children<Boost>();
            ASSERT_NE(boost, nullptr);
            EXPECT_EQ(boost->popup_Spawn_Point, at + engine::Vec3(0, 5, 0)) << "taken where the pickup lies";
            ++kinds[static_cast<size_t>(boost->boost_Enum)];
        }
    }
    const Boost_Data& boosts = data.boosts;
    EXPECT_EQ(kinds, (std::array<int, 4>{boosts.energy_number, boosts.pit_2x_number, boosts.pit_4x_number,
                                         boosts.half_number}));
    // The shapes bob and turn; the volumes that leaders touch stay where the pickup lies.
    engine::Object* pickup = nullptr;
    for (engine::Object* point : spawner->children()) {
        pickup = point->child_count() > 0 ? point->child(0) : pickup;
    }
    ASSERT_NE(pickup, nullptr);
    engine::Object& shape = *pickup->find_child("Shape_Group");
    const engine::Vec3 shape_before = shape.position();
    for (int i = 0; i < 20; ++i) {
        world.step_fixed();
    }
    EXPECT_GT(shape.position().y, shape_before.y);
    EXPECT_NE(shape.rotation(), pickup->rotation());
    EXPECT_EQ(pickup->get_component_in_children<Boost>()->object().position(), pickup->position());
    const Player* player = world.find_with_tag("Player")->get_component<Player>();
    ASSERT_EQ(player->Trails.size(), 1u);
    EXPECT_FALSE(player->Trails[0]->active_self());
}

TEST(GameSceneData, BrokenAuthoredValuesAreNamed) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const nlohmann::json scene = assets.file("game_scene.json").json();
    const nlohmann::json looks = assets.file("characters.json").json();
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&, nlohmann::json&)> spoil;
        const char* field;
    };
    const Case cases[] = {
        {"no spawn points", [](auto& s, auto&) { s["strays"]["spawn_points"] = nlohmann::json::array(); },
         "strays.spawn_points"},
        {"more pickups than their spawn points", [](auto& s, auto&) { s["boosts"]["half_number"] = 60; },
         "boosts.spawn_points"},
        {"a negative number of pickups", [](auto& s, auto&) { s["boosts"]["energy_number"] = -1; },
         "boosts.energy_number"},
        {"a rival's character outside the registry", [](auto& s, auto&) { s["rivals"]["type_indexes"][2] = 10; },
         "rivals.type_indexes[2]"},
        {"three rivals", [](auto& s, auto&) { s["rivals"]["starts"].erase(0); }, "rivals.type_indexes"},
        {"a colour that is none", [](auto& s, auto&) { s["arena"]["ground_colour"] = "grey"; }, "arena.ground_colour"},
        {"a colour channel above 1",
         [](auto& s, auto&) {
             s["look"]["joystick"]["background_colour"] = {1, 1, 1.5, 0.35};
         },
         "look.joystick.background_colour"},
        {"a colour of two channels",
         [](auto& s, auto&) {
             s["look"]["sky_colour"] = {0.5, 0.5};
         },
         "look.sky_colour"},
        {"a canvas size that is not [x, y]", [](auto& s, auto&) { s["look"]["countdown"]["size"] = {900}; },
         "look.countdown.size"},
        {"no look for the rivals' names", [](auto& s, auto&) { s["look"].erase("rival_name_label"); },
         "look.rival_name_label"},
        {"nine looks", [](auto&, auto& l) { l["looks"].erase(9); }, "looks"},
        {"a negative punch range", [](auto& s, auto&) { s["fights"]["rival_punch_range"] = -1.0; },
         "fights.rival_punch_range"},
        {"no hit effect", [](auto& s, auto&) { s["fights"].erase("hit_effect"); }, "fights.hit_effect"},
        {"a hit effect that never ends", [](auto& s, auto&) { s["fights"]["hit_effect"]["seconds"] = 0; },
         "fights.hit_effect.seconds"},
    };
    for (const Case& c : cases) {
        nlohmann::json spoiled_scene = scene;
        nlohmann::json spoiled_looks = looks;
        c.spoil(spoiled_scene, spoiled_looks);
        try {
            (void)Game_Scene_Data::load(engine::AssetFields(spoiled_scene, "assets/game_scene.json", ""));
            (void)Character_Looks::load(engine::AssetFields(spoiled_looks, "assets/characters.json", ""));
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.field, c.field) << c.what;
        }
    }
}

TEST(HeadlessRound, TheSameSeedPlaysTheSameRound) {
    const std::string data = "/tmp/kalabalik-round-test-" + std::to_string(getpid());
    const std::string command = std::string(KALABALIK_BINARY) + " --headless --autoplay --scene Game_Scene --seconds 20 "
                                "--report json --data-dir " + data + " 2>/dev/null --seed ";
    // Each run starts from nothing stored: the first round ever, with its tutorial.
    const auto fresh_run = [&](const std::string& seed) {
        std::filesystem::remove_all(data);
        return run(command + seed);
    };
    const std::string first = fresh_run("4");
    const std::string again = fresh_run("4");
    const std::string other = fresh_run("5");
    std::filesystem::remove_all(data);
    ASSERT_NE(first.find("\"crowd_sizes\":["), std::string::npos) << first;
    EXPECT_EQ(first, again);
    const auto report = nlohmann::json::parse(first.substr(first.find('{')));
    const auto sizes = report["crowd_sizes"];
    ASSERT_EQ(sizes.size(), 5u);
    EXPECT_GT(sizes[0].get<int>(), 0) << "the autopilot recruits strays";
    // Rivals start with five and then fight: a rival the player eliminated had lost its whole crowd.
    int emptied = 0;
    int rival_followers = 0;
    for (int slot = 1; slot < 5; ++slot) {
        EXPECT_GE(sizes[slot].get<int>(), 0);
        emptied += sizes[slot].get<int>() == 0 ? 1 : 0;
        rival_followers += sizes[slot].get<int>();
    }
    EXPECT_GT(rival_followers, 0) << "the rivals have crowds";
    EXPECT_LE(report["kills"].get<int>(), emptied) << first;
    EXPECT_TRUE(report["alive"].is_boolean()) << first;
    EXPECT_NE(first, other) << "another seed, another round";
}

TEST(HeadlessRound, AFightAnimationWithoutItsPunchStopsTheLaunchWhenTheSceneIsBuilt) {
    const std::string folder = "/tmp/kalabalik-no-punch-" + std::to_string(getpid());
    std::filesystem::copy(KALABALIK_ASSET_DIR, folder, std::filesystem::copy_options::recursive);
    nlohmann::json animation = nlohmann::json::parse(std::ifstream(folder + "/animation.json"));
    for (auto& state : animation["controllers"][0]["layers"][0]["states"]) {
        if (state["name"] == "Fight") {
            state["clip"].erase("events");
        }
    }
    std::ofstream(folder + "/animation.json") << animation.dump();
    const std::string output = run(std::string(KALABALIK_BINARY) + " --headless --seconds 1 --asset-dir " + folder +
                                   " --data-dir " + folder + "/data 2>&1; echo \"exit=$?\"");
    std::filesystem::remove_all(folder);
    EXPECT_NE(output.find("[error] " + folder +
                          "/animation.json: field "
                          "'controllers[Character].layers[0].states[Fight].clip.events': the fight animation needs its "
                          "punch event calling Sparkle_It"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("exit=2"), std::string::npos) << output;
}

TEST(HeadlessRound, AMalformedAssetStopsTheLaunchWithOneErrorAndExitCodeTwo) {
    const std::string folder = "/tmp/kalabalik-bad-assets-" + std::to_string(getpid());
    std::filesystem::copy(KALABALIK_ASSET_DIR, folder, std::filesystem::copy_options::recursive);
    std::ofstream(folder + "/rivals.json") << R"({"Player_Names": []})";
    const std::string output = run(std::string(KALABALIK_BINARY) + " --headless --seconds 1 --asset-dir " + folder +
                                   " --data-dir " + folder + "/data 2>&1; echo \"exit=$?\"");
    std::filesystem::remove_all(folder);
    EXPECT_NE(output.find("[error] " + folder + "/rivals.json: field 'Player_Names': needs at least one name"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("exit=2"), std::string::npos) << output;
}

TEST_F(GameScene, TheCameraTrailsTheLeaderAndEveryBuildingCanFade) {
    world.step_fixed();
    engine::Camera* camera = engine::Camera::main(world);
    ASSERT_NE(camera, nullptr);
    engine::Object* leader = world.find_with_tag("Player");
    ASSERT_NE(leader, nullptr);
    const auto* follow = camera->get_component<Follow_the_Target>();
    const auto* hide = camera->get_component<HideObjects>();
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(follow->enabled() && hide->enabled() && camera->get_component<Camera_Transparent>()->enabled());
    EXPECT_EQ(follow->target.get(), leader);
    EXPECT_EQ(hide->target.get(), leader);
    EXPECT_EQ(follow->_camera.get(), camera);
    ASSERT_NE(hide->Fade, nullptr);
    EXPECT_TRUE(hide->Fade->transparent);
    const std::vector<engine::Object*> buildings = world.find_all_with_tag("HideObject");
    ASSERT_FALSE(buildings.empty());
    for (const engine::Object* building : buildings) {
        EXPECT_NE(building->get_component<engine::Collider>(), nullptr) << building->path();
        EXPECT_NE(building->get_component<engine::MeshRenderer>(), nullptr) << building->path();
        EXPECT_NE(building->layer, engine::LAYER_TRANSPARENT_FX) << "the clearing ray would delete it";
        EXPECT_NE(hide->Occlusion_Layers & (1u << building->layer), 0u) << "the occlusion rays must see it";
    }
}

TEST_F(GameScene, ABuildingBetweenTheCameraAndTheLeaderFadesAndTheOthersDoNot) {
    world.step_fixed();
    engine::Object* leader = world.find_with_tag("Player");
    ASSERT_NE(leader, nullptr);
    const std::vector<engine::Object*> buildings = world.find_all_with_tag("HideObject");
    ASSERT_GE(buildings.size(), 2u);
    engine::Object& blocking = *buildings.front();
    // Just north of it: the camera sits behind (south of) and above the leader.
    const engine::Vec3 base = blocking.position();
    leader->set_position({base.x, 0, base.z + blocking.lossy_scale().z * 0.5f + 1.0f});
    for (int frame = 0; frame < 90; ++frame) {
        world.step_fixed();
    }
    const auto& fade = engine::Camera::main(world)->get_component<HideObjects>()->Fade;
    EXPECT_EQ(blocking.get_component<engine::MeshRenderer>()->material, fade);
    size_t faded = 0;
    for (const engine::Object* building : buildings) {
        faded += building->get_component<engine::MeshRenderer>()->material == fade ? 1 : 0;
    }
    EXPECT_LT(faded, 4u) << "only what stands in the way fades";
}

TEST_F(GameScene, TheClockStartsWhenTheCountdownReleasesTheRound) {
    state::Set_Flag(world.settings(), state::Keys::Finish_State); // left from the last round
    ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
    world.step_fixed();
    EXPECT_EQ(world.find_component<Timer>(), nullptr) << "held back with the rivals";
    int frames = 1;
    while (world.find_component<Timer>() == nullptr && frames < 600) {
        world.step_fixed();
        ++frames;
    }
    Timer* timer = world.find_component<Timer>();
    ASSERT_NE(timer, nullptr) << "the countdown never released the clock";
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Finish_State), 0);
    EXPECT_TRUE(timer->timerIsRunning);
    const float length = assets.record<Round_Interface_Data>().round_seconds;
    world.step_fixed();
    world.step_fixed();
    const float shown = length - 2 * world.time().fixed_step; // the labels lag one frame
    const std::string expected = Two_Digits(std::floor(shown / 60)) + ":" + Two_Digits(std::floor(std::fmod(shown, 60.0f)));
    EXPECT_EQ(timer->Time_Text->text, expected);
    const engine::Object* popups = world.find("Canvas/Panel_Popup");
    ASSERT_NE(popups, nullptr);
    EXPECT_EQ(popups->child_count(), 0u) << "nothing blocks the first popup";
}

namespace {

// Clicks the button at PATH (it must be shown), as a finger's press and release would.
void click(engine::World& world, const std::string& path) {
    engine::Object* shown = world.find(path);
    ASSERT_NE(shown, nullptr) << path << " is not shown";
    shown->get_component<engine::Button>()->click();
}

void step_seconds(engine::World& world, double seconds) {
    const double until = world.time().time + seconds;
    while (world.time().time < until) {
        world.step_fixed();
    }
}

} // namespace

TEST_F(GameScene, TheFirstRoundEverOpensWithTheTutorialWhoseButtonsStartTheCountdown) {
    state::Clear_Flag(world.settings(), state::Keys::Tutorial_State);
    ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
    step_seconds(world, 6.0);
    EXPECT_NE(world.find("Canvas/First_Tutorial/Main_Tutorial_Panel"), nullptr);
    EXPECT_EQ(world.find("Canvas/Count_Down"), nullptr);
    EXPECT_TRUE(world.find_all_with_tag("Enemy").empty()) << "nothing is released while the tutorial reads";
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Tutorial_State), 1) << "shown once per installation";
    click(world, "Canvas/First_Tutorial/Main_Tutorial_Panel/Main_Close");
    EXPECT_EQ(world.find("Canvas/First_Tutorial/Main_Tutorial_Panel"), nullptr);
    click(world, "Canvas/First_Tutorial/Popup_Panel/Popup_Close");
    EXPECT_EQ(world.find("Canvas/First_Tutorial"), nullptr);
    EXPECT_NE(world.find("Canvas/Count_Down"), nullptr);
    step_seconds(world, 5.0);
    EXPECT_EQ(world.find_all_with_tag("Enemy").size(), 4u) << "the countdown shown late still releases the round";
}

TEST_F(GameScene, ARoundRunsToItsEndScreenWhoseClaimPaysOnceAndWhoseContinueStartsTheNext) {
    state::Set(world.settings(), state::Keys::Coin, 50);
    step_seconds(world, 5.0);
    Timer* clock = world.find_component<Timer>();
    ASSERT_NE(clock, nullptr);
    clock->timeRemaining = 1.0f; // the rest of the round, quickly
    step_seconds(world, 1.5);
    const std::string result = assets.record<In_Game_Data_Class>().Game_State;
    ASSERT_TRUE(result == "Complete" || result == "Fail") << result;
    EXPECT_EQ(world.find("Canvas/End_Screen"), nullptr) << "two seconds after both signals";
    step_seconds(world, 2.1);
    ASSERT_NE(world.find("Canvas/End_Screen"), nullptr);
    EXPECT_EQ(world.find("Canvas/Variable_Joystick"), nullptr);
    EXPECT_EQ(world.find("Players"), nullptr) << "the characters give way to the end screen";
    const std::string title = world.find("Canvas/End_Screen/Card/Title_Text/Label")->get_component<engine::TextLabel>()->text;
    EXPECT_TRUE(title == "KAZANDIN" || title == "KAYBETTİN") << title;
    EXPECT_EQ(world.find("Canvas/End_Screen/Card/Won_Ribbon") != nullptr, result == "Complete");
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Current_Point), result == "Complete" ? 1 : 0);
    const int offered = state::Get(world.settings(), state::Keys::Claim_Size);
    ASSERT_GE(offered, CLAIM_LOWEST);
    click(world, "Canvas/End_Screen/Card/Button_Claim");
    EXPECT_EQ(world.find("Canvas/End_Screen/Card/Button_Claim"), nullptr);
    EXPECT_EQ(world.find("Canvas/End_Screen/Card/Button_x2"), nullptr) << "one claim per end screen";
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Coin), 50 + offered);
    world.step_fixed();
    EXPECT_GT(world.find("Canvas/End_Screen")->child_count(), 3u) << "the coins fly";
    step_seconds(world, 5.1);
    click(world, "Canvas/End_Screen/Card/Continue_Button");
    const uint64_t loads = world.scene_loads();
    world.step_fixed();
    EXPECT_EQ(world.scene_loads(), loads + 1) << "continue starts the next round";
    EXPECT_FALSE(state::Has(world.settings(), state::Keys::Claim_Size)) << "the next end screen draws anew";
    EXPECT_NE(world.find("Canvas/Count_Down"), nullptr);
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Finish_State), 0);
}

// Whole rounds one after another: one line per round in order, the purse adding up from line to line,
// and the same seed giving the same lines.
TEST(HeadlessRounds, TheAutopilotPlaysWholeRoundsAndEachPrintsItsLine) {
    const std::string data = "/tmp/kalabalik-rounds-test-" + std::to_string(getpid());
    const auto play = [&](const std::string& seed) {
        std::filesystem::remove_all(data);
        return run(std::string(KALABALIK_BINARY) + " --headless --autoplay --rounds 3 --report json --data-dir " +
                   data + " 2>/dev/null --seed " + seed);
    };
    const std::string first = play("6");
    EXPECT_EQ(first, play("6"));
    std::filesystem::remove_all(data);
    std::istringstream lines(first);
    std::vector<nlohmann::json> rounds;
    for (std::string line; std::getline(lines, line);) {
        rounds.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(rounds.size(), 4u) << first;
    int coin = 0;
    int points = 0;
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& round = rounds[static_cast<size_t>(i)];
        SCOPED_TRACE(round.dump());
        EXPECT_EQ(round["round"], i + 1);
        const std::string result = round["result"];
        EXPECT_TRUE(result == "Complete" || result == "Fail");
        EXPECT_EQ(round["crowd_sizes"].size(), 5u);
        const int claimed = round["claimed"];
        EXPECT_TRUE(claimed == 0 || (claimed >= CLAIM_LOWEST && claimed <= CLAIM_HIGHEST)) << "one claim, or a doubled one";
        coin += claimed;
        points += result == "Complete" ? 1 : 0;
        EXPECT_EQ(round["coin"], coin);
        EXPECT_EQ(round["points"], points);
        EXPECT_GE(round["time_left"].get<double>(), 0.0);
    }
    EXPECT_TRUE(rounds[3].contains("frames")) << "the session's summary comes last";
}
