/*
 * Tests the round's scene in two ways. Most tests build it from the authored assets inside the
 * test process, step that world by its fixed step and inspect the objects and records. The rest
 * launch the game's binary and judge its printed report, its errors and its exit code, with its
 * stored data kept in a temporary folder. The GameScene fixture marks the tutorial as seen and
 * loads the scene, so a test begins before the countdown has released the rivals; a test that
 * changes a stored flag first must load the scene again. Street_Map reads the free ground from the
 * built objects, and the click, tap and step helpers carry a round through to its end screen.
 */
#include "Test_Tree.h"
#include "arena/Camera_Transparent.h"
#include "arena/Follow_the_Target.h"
#include "arena/HideObjects.h"
#include "audio/SoundManager.h"
#include "crowd/Distance_Calculator.h"
#include "crowd/Kill.h"
#include "crowd/NPC_Follow.h"
#include "crowd/Player.h"
#include "crowd/Player_Collision.h"
#include "crowd/Player_Fight.h"
#include "menus/Characters.h"
#include "menus/Monetary_System_Class.h"
#include "online/GMA_Rew.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RewardedAdverts.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VariableJoystick.h"
#include "rivals/Boost.h"
#include "rivals/Enemy.h"
#include "rivals/Enemy_Collision.h"
#include "rivals/Enemy_Fight.h"
#include "rivals/Patrol.h"
#include "round/Coin_Claim.h"
#include "round/In_Game_Data_Class.h"
#include "round/Panel_Manager.h"
#include "round/Timer.h"
#include "scenes/Element_Paths.h"
#include "scenes/Scenes.h"
#include "scenes/round/Game_Scene.h"
#include "scenes/round/Round_Interface_Data.h"
#include "scenes/shared/Scene_Data.h"
#include "shop/Character_Class.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace {

// googletest makes a new fixture object for each test, so a leader that was moved or a round that
// was finished in one test does not reach the next.
class GameScene : public ::testing::Test {
  protected:
    // Declared before the world, which is given its address: members are built in order and
    // destroyed in reverse, so the assets outlive the world that points at them.
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 2, .assets = &assets}};
    void SetUp() override {
        // The scenes have to be registered first, because the load at the end of this function
        // asks for one by its name.
        Register_Scenes(world);
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        // Set before the load: without the flag the scene opens with the tutorial, and the
        // countdown waits until its buttons are pressed.
        state::Set_Flag(world.settings(), state::Keys::Tutorial_State); // a player who has seen the tutorial
        // A fatal failure in SetUp makes googletest skip the test's body, so no test runs on a
        // world without its scene.
        ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
    }
};

/// What a run of the game printed, and its exit code.
struct Game_Run {
    // Holds standard error as well when the run was asked for both streams.
    std::string output;
    // Stays -1 until the process has been waited for, so a result that was never filled in does
    // not look like a success.
    int code = -1;
};

/// Runs the game with ARGUMENTS; what it printed on its standard output (with ERRORS, its standard error too).
Game_Run run_game(const std::vector<std::string>& arguments, bool errors = false) {
    // Errors and warnings are searched for in the same string as the report, so the tests that
    // need them ask for both streams and the ones that parse the output take standard output
    // alone.
    const engine::ChildPipe piped = errors ? engine::ChildPipe::BOTH : engine::ChildPipe::OUTPUT;
    engine::ChildProcess game =
        engine::ChildProcess::run_program({.program = KALABALIK_BINARY, .arguments = arguments, .piped = piped});
    // The output is read to its end before the wait. A child that fills its pipe stops until
    // someone reads it, so waiting first could leave both processes waiting for each other.
    Game_Run run{game.read_all()};
    run.code = game.wait().shell_code();
    return run;
}

// Drops the exit code, for callers that check or parse the printed text itself.
std::string run(const std::vector<std::string>& arguments) {
    return run_game(arguments).output;
}

/// A run's report without the summary's "first_frame_ms", the one figure that is the machine's, not the seed's.
// What a seed decides: not the launch's timing, nor how far the tournament's first request had come when
// a round ended (the local server answers on its own clock).
std::string seeded_part(std::string report) {
    // The comma goes with the field, so {"first_frame_ms":412,"frames":600} becomes
    // {"frames":600}.
    report = std::regex_replace(report, std::regex(R"("first_frame_ms":[0-9]+,)"), "");
    // The value runs up to the next comma or closing brace, and the comma after it is optional
    // because the field may come last. In that case the comma before it stays behind, so the
    // result is meant for comparing with another stripped report and not for parsing.
    return std::regex_replace(report, std::regex(R"("db_status":[^,}]*,?)"), "");
}

/// Where a crowd may stand: inside the walls and outside every building's cell, its paved apron included.
class Street_Map {
  public:
    // Takes its rectangles from the objects as built, not from the authored numbers, so the scene
    // must be loaded before a map is made. Changes to the scene afterwards do not reach the map.
    explicit Street_Map(const engine::World& world) {
        // A building's direct children are its stacking points and its storeys; having a box
        // collider is what marks a storey. Storeys standing on each other give rectangles over the
        // same ground, which costs a little time and changes no answer.
        for (const engine::Object* building : world.find("Tile_Map")->children()) {
            for (const engine::Object* storey : building->children()) {
                if (const auto* box = storey->get_component<engine::BoxCollider>()) {
                    const engine::Vec3 at = storey->position();
                    // The collider's size is laid evenly around the storey's position: a storey at
                    // x = 10 that is 6 wide covers 7 to 13.
                    m_buildings.push_back({at.x - box->size.x * 0.5f, at.x + box->size.x * 0.5f,
                                           at.z - box->size.z * 0.5f, at.z + box->size.z * 0.5f});
                }
            }
        }
        for (const engine::Object* wall : world.find("Arena")->children()) {
            if (wall->name == "Wall") {
                const engine::Vec3 at = wall->position();
                const engine::Vec3 size = wall->lossy_scale();
                // Each wall offers all four of its faces and the minimum and maximum pick the
                // inner ones. With walls 1 thick at x = -10 and x = 10, left becomes -9.5 and
                // right 9.5. A wall running along x, centred on 0 and 20 long, offers 10 for left
                // and -10 for right, so it moves neither.
                m_inside = {
                    std::min(m_inside.left, at.x + size.x * 0.5f), std::max(m_inside.right, at.x - size.x * 0.5f),
                    std::min(m_inside.bottom, at.z + size.z * 0.5f), std::max(m_inside.top, at.z - size.z * 0.5f)};
            }
        }
    }
    /// True when a figure of RADIUS at AT stands clear of the buildings, inside the walls.
    [[nodiscard]] bool on_street(engine::Vec3 at, float radius = 0.5f) const {
        // The figure is tested as a square with sides of twice the radius, which is slightly
        // stricter than a circle at the corners. Touching a wall's inner face still counts as
        // inside.
        if (at.x - radius < m_inside.left || at.x + radius > m_inside.right || at.z - radius < m_inside.bottom ||
            at.z + radius > m_inside.top) {
            return false;
        }
        // Overlap has to be strict on both axes. With a building starting at x = 7 and a radius of
        // 0.5, a figure at x = 6.5 only touches it and is on the street, while one at 6.6 is not
        // if their z ranges meet as well.
        for (const Rect& b : m_buildings) {
            if (at.x + radius > b.left && at.x - radius < b.right && at.z + radius > b.bottom &&
                at.z - radius < b.top) {
                return false;
            }
        }
        return true;
    }
    // Counts storeys, not buildings. A test uses it to make sure that the map found something,
    // since a map without buildings would accept any place inside the walls.
    [[nodiscard]] size_t building_storeys() const { return m_buildings.size(); }

  private:
    struct Rect {
        float left, right, bottom, top;
    };
    // One entry for each storey that has a collider.
    std::vector<Rect> m_buildings;
    // The walls stand on the outer edges of the streets; grown from a point to the inner faces of the walls.
    Rect m_inside{1e9f, -1e9f, 1e9f, -1e9f};
};

} // namespace

// Checks the references between the scene's parts that are filled in while it is built or first
// stepped. The fights and the crowds work through them, so a lost one would otherwise show only in
// the middle of a round.
TEST_F(GameScene, TheSceneHoldsWhatTheRoundNeeds) {
    world.step_fixed();
    engine::Object* managements = world.find_with_tag("Managements");
    ASSERT_NE(managements, nullptr);
    const Characters* registry = managements->get_component<Characters>();
    ASSERT_EQ(registry->Characters_List.size(), 10u);
    for (const auto& follower_template : registry->Characters_List) {
        EXPECT_NE(follower_template->get_component<NPC_Follow>(), nullptr);
    }
    // The search by tag passes over inactive objects: the leaders of the characters not selected
    // are not in the list, and neither are the rivals before their release.
    const std::vector<engine::Object*> leaders = world.find_all_with_tag("Player");
    ASSERT_EQ(leaders.size(), 1u) << "only the selected character's leader is active";
    EXPECT_EQ(leaders[0]->get_component<Player>()->Player_Type_Index, registry->Character_Index);
    engine::Object* group = world.find("Strays_Group");
    ASSERT_NE(group, nullptr);
    // One group for each side of the round: the first is the player's, the other four belong to
    // the rivals. The report's crowd sizes use the same order.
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
    // 300 steps, which is five seconds at sixty steps a second and long enough for the countdown
    // to end and release the rivals.
    for (int i = 0; i < 60 * 5; ++i) {
        world.step_fixed();
    }
    const std::vector<engine::Object*> rivals = world.find_all_with_tag("Enemy");
    ASSERT_EQ(rivals.size(), 4u);
    std::vector<int> slots;
    std::vector<std::string> names;
    for (engine::Object* rival : rivals) {
        names.push_back(rival->get_component<Enemy>()->Name);
        EXPECT_NE(rival->get_component<Enemy_Collision>()->panel_Manager.get(), nullptr);
        EXPECT_EQ(rival->get_component<Enemy_Fight>()->Punch_Range, 10.0f);
        const Enemy* enemy = rival->get_component<Enemy>();
        // The slot says which crowd the rival leads. Slot 0 is the player's, so the four rivals
        // must share out 1 to 4 without a gap or a repeat.
        slots.push_back(enemy->Player_Index);
        // A lower bound and not an exact number, since the rivals are already playing when the
        // loop ends and their crowds can change.
        EXPECT_GE(enemy->Crowd_Size, 5);
        EXPECT_FALSE(enemy->Name.empty());
        EXPECT_EQ(rival->get_component<Patrol>()->points.size(), 4u);
    }
    // Sorted first, as the order in which the search returns the rivals is not part of the rule.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4}));
    std::sort(names.begin(), names.end());
    // std::unique only notices equal neighbours, which is why the names are sorted first. It
    // returns the end of the range exactly when nothing was repeated.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "two rivals share a name";
}

// The readout of the first rival ("Zeynep" over "53mt. (7)") is released with the rivals and shows while
// that rival is far from the player's leader.
TEST_F(GameScene, TheDistanceReadoutShowsTheFirstRivalDuringTheRound) {
    engine::Object* canvas = world.find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // Looked up below the canvas with find_child, which also finds inactive objects; world.find
    // would return null while the readout is held back.
    engine::Object* readout = canvas->find_child("Distance_Calculator");
    ASSERT_NE(readout, nullptr);
    EXPECT_FALSE(readout->active_self()) << "held back until the countdown releases the round";
    // Six seconds instead of the five that release the rivals, so the readout has been running for
    // a while when its text is read.
    for (int i = 0; i < 60 * 6; ++i) {
        world.step_fixed();
    }
    ASSERT_TRUE(readout->active_in_hierarchy());
    engine::Object* group = readout->find_child("Distance_Group");
    ASSERT_NE(group, nullptr);
    const auto* rival = world.find("Enemy_1")->get_component<Enemy>();
    const engine::Object* leader = world.find_with_tag("Player");
    ASSERT_NE(leader, nullptr);
    const float apart = (rival->object().position() - leader->position()).length();
    // The premise of the checks below: the readout's group shows only while the rival is far away,
    // so a rival close by would make them meaningless.
    ASSERT_GT(apart, 10.0f) << "the rivals start far from the player";
    EXPECT_TRUE(group->active_in_hierarchy());
    const std::string distance = group->find_child("Distance_Text")->get_component<engine::TextLabel>()->text;
    // Measured in the update, before the rival's step of this frame.
    const float measured = readout->get_component<Distance_Calculator>()->distance;
    // The two distances are taken at different moments of a step, so they may differ by what the
    // rival and the leader walked in between.
    EXPECT_NEAR(measured, apart, 1.0f);
    // The expected text starts from the readout's own distance. With the distance computed above,
    // a difference of a few hundredths around one half could round the other way. A distance of
    // 52.6 and a crowd of 7 give "53mt. (7)".
    EXPECT_EQ(distance, std::to_string(std::lround(measured)) + "mt. (" + std::to_string(rival->Crowd_Size) + ")");
    EXPECT_EQ(group->find_child("Name_Text")->get_component<engine::TextLabel>()->text, rival->Name);
    EXPECT_FALSE(rival->Name.empty());
}

// Each rival's screen-edge marker wears its rival's jacket colour and never covers the standings board, even
// for a rival standing where its marker would fall on the board's rows.
TEST_F(GameScene, RivalMarkersWearTheirRivalsColourAndStayClearOfTheBoard) {
    // The markers belong to released rivals, so the countdown has to be over before they can be
    // checked.
    for (int i = 0; i < 60 * 6; ++i) {
        world.step_fixed();
    }
    engine::Object* canvas = world.find("Canvas");
    ASSERT_NE(canvas, nullptr);
    engine::Object* board = canvas->find_child("Standings");
    engine::Object* holder = canvas->find_child("Distance_Cursor");
    ASSERT_NE(board, nullptr);
    ASSERT_NE(holder, nullptr);
    const engine::Camera* camera = engine::Camera::main(world);
    ASSERT_NE(camera, nullptr);
    // Rival 1 stands on the ground under the middle of the board's third row, on the left of the screen.
    const engine::Rect row = board->child(2)->get_component<engine::RectTransform>()->screen_rect();
    const engine::ScreenRay ray = camera->screen_to_ray(row.centre());
    // The ray has to point downwards. A level ray would divide by zero below, and a rising one
    // would meet the ground behind the camera.
    ASSERT_LT(ray.direction.y, 0.0f);
    // Follows the ray to height 0. From a height of 20 with a downward part of -0.8 the factor is
    // 25, and 20 + 25 * -0.8 = 0.
    const engine::Vec3 ground = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    world.find("Enemy_1")->set_position(ground);
    // One step lets the markers follow the rival to its new place before their rectangles are
    // read.
    world.step_fixed();
    ASSERT_EQ(holder->child_count(), 4u);
    for (engine::Object* marker : holder->children()) {
        SCOPED_TRACE(marker->name);
        // A marker's name is its rival's name behind a prefix: "Cursor_Enemy_1" leads to
        // "Enemy_1". Renaming either one breaks this lookup.
        const engine::Object* rival = world.find(marker->name.substr(std::string("Cursor_").size()));
        ASSERT_NE(rival, nullptr);
        const auto* model = rival->get_component<engine::CharacterModel>();
        // The jacket's colour is read from the material the rival's model wears, so the marker is
        // compared with what is drawn and not with an authored list. Only red, green and blue are
        // compared; the plate's alpha is left free.
        engine::Color jacket = model->part_materials[static_cast<size_t>(engine::CharacterPart::JACKET)]->color;
        const engine::Color plate = marker->get_component<engine::Image>()->color;
        EXPECT_FLOAT_EQ(plate.r, jacket.r);
        EXPECT_FLOAT_EQ(plate.g, jacket.g);
        EXPECT_FLOAT_EQ(plate.b, jacket.b);
        const engine::Rect box = marker->get_component<engine::RectTransform>()->screen_rect();
        for (engine::Object* standing : board->children()) {
            const engine::Rect taken = standing->get_component<engine::RectTransform>()->screen_rect();
            // Two rectangles overlap only if they do so on both axes. The comparisons are strict,
            // so a marker that shares just an edge with a row does not cover it.
            const bool overlaps = box.min.x < taken.max.x && taken.min.x < box.max.x && box.min.y < taken.max.y &&
                                  taken.min.y < box.max.y;
            EXPECT_FALSE(overlaps) << "covers " << standing->name;
        }
        const std::string distance = marker->find_child("Distance_Text")->get_component<engine::TextLabel>()->text;
        EXPECT_TRUE(distance.ends_with("mt.")) << distance;
        EXPECT_FALSE(marker->find_child("Arrow")->get_component<engine::TextLabel>()->text.empty());
    }
}

// The round opens close enough that the player's leader stands some 40 pixels tall on a 540 x 960 phone,
// so the strays around it are easy to see; the view widens only as the crowd grows.
TEST_F(GameScene, TheRoundOpensCloseEnoughToSeeTheLeader) {
    // Read after a single step, so this is the opening view, before a growing crowd has widened
    // it.
    world.step_fixed();
    const engine::Camera* camera = engine::Camera::main(world);
    const engine::Object* leader = world.find_with_tag("Player");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(leader, nullptr);
    const auto* model = leader->get_component<engine::CharacterModel>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->mesh_near, nullptr);
    // The mesh's bounds are in the model's own units, so the object's scale is applied: bounds
    // from 0 to 1.8 at a scale of 1.5 make a figure 2.7 units tall.
    const float tall = (model->mesh_near->bounds.max.y - model->mesh_near->bounds.min.y) * leader->lossy_scale().y;
    const engine::Vec3 feet = camera->world_to_screen(leader->position());
    const engine::Vec3 head = camera->world_to_screen(leader->position() + engine::Vec3{0, tall, 0});
    // Converted to a phone 960 pixels high, so the limits hold whatever size the test's screen
    // has. A leader 90 pixels tall on a screen 1920 high counts as 45.
    const float on_phone = (head.y - feet.y) * 960.0f / static_cast<float>(camera->screen().height);
    EXPECT_GE(on_phone, 40.0f);
    EXPECT_LE(on_phone, 120.0f) << "not so close that the streets around are lost";
}

// Compares the pickups as built with the authored record, then lets the world run to see that only
// their shapes move.
TEST_F(GameScene, PickupsLieOnTheStreetsAndEveryLeaderHasAHiddenTrail) {
    world.step_fixed();
    const Game_Scene_Data& data = assets.record<Game_Scene_Data>();
    const Street_Map streets(world);
    engine::Object* spawner = world.find("Boost_Spawner");
    ASSERT_NE(spawner, nullptr);
    // Indexed by the pickup's kind. The expected counts below are listed in the same order as the
    // enumeration's values, so a reordered enumeration has to be followed there.
    std::array<int, 4> kinds{};
    for (engine::Object* point : spawner->children()) {
        // A spawn point that received no pickup has no children and is simply passed over.
        for (engine::Object* pickup : point->children()) {
            const engine::Vec3 at = pickup->position();
            EXPECT_TRUE(streets.on_street(at)) << at.x << ", " << at.z;
            const Boost* boost = pickup->get_component_in_children<Boost>();
            ASSERT_NE(boost, nullptr);
            // The popup's point lies 5 units above the pickup's own position. Were it taken before
            // the pickup was put in its place, it would belong to another spot.
            EXPECT_EQ(boost->popup_Spawn_Point, (at + engine::Vec3{0, 5, 0})) << "taken where the pickup lies";
            ++kinds[static_cast<size_t>(boost->boost_Enum)];
        }
    }
    const Boost_Data& boosts = data.boosts;
    EXPECT_EQ(kinds, (std::array<int, 4>{boosts.energy_number, boosts.pit_2x_number, boosts.pit_4x_number,
                                         boosts.half_number}));
    // The shapes bob and turn; the volumes that leaders touch stay where the pickup lies.
    engine::Object* pickup = nullptr;
    // Keeps the last pickup found, as an empty spawn point leaves the earlier choice in place. Any
    // pickup will do for the checks below.
    for (engine::Object* point : spawner->children()) {
        pickup = point->child_count() > 0 ? point->child(0) : pickup;
    }
    ASSERT_NE(pickup, nullptr);
    engine::Object& shape = *pickup->find_child("Shape_Group");
    const engine::Vec3 shape_before = shape.position();
    // The height is compared while the bob is on its way up. A number of steps that covers a whole
    // swing could find the shape back where it began, so a changed bob speed may need another
    // number here.
    for (int i = 0; i < 20; ++i) {
        world.step_fixed();
    }
    EXPECT_GT(shape.position().y, shape_before.y);
    EXPECT_NE(shape.rotation(), pickup->rotation());
    // The part that carries the Boost must not follow the shape's bobbing, or leaders would touch
    // the pickup at a place that changes from step to step.
    EXPECT_EQ(pickup->get_component_in_children<Boost>()->object().position(), pickup->position());
    const Player* player = world.find_with_tag("Player")->get_component<Player>();
    ASSERT_EQ(player->Trails.size(), 1u);
    EXPECT_FALSE(player->Trails[0]->active_self());
}

// Each case damages one value of the authored files and expects the loader to refuse it by the
// path of the field, in the form "list[2].name". The files are read once and only copies are
// changed.
TEST(GameSceneData, BrokenAuthoredValuesAreNamed) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const nlohmann::json scene = assets.file("game_scene.json").json();
    const nlohmann::json looks = assets.file("characters.json").json();
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&, nlohmann::json&)> spoil;
        const char* field;
    };
    // The field named is the one whose check fails, which need not be the one that was damaged.
    // Erasing a rival's start is reported at rivals.type_indexes, and raising half_number to 60 is
    // reported at boosts.spawn_points.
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
        {"a building spacing of zero", [](auto& s, auto&) { s["arena"]["tile_map"]["_tile_offset_x"] = 0.0; },
         "arena.tile_map._tile_offset_x"},
        {"a negative road spacing", [](auto& s, auto&) { s["arena"]["tile_map"]["_road_offset_x_2"] = -6.0; },
         "arena.tile_map._road_offset_x_2"},
        {"a building template without its points", [](auto& s, auto&) { s["arena"]["building"].erase("points"); },
         "arena.building.points"},
        {"three stacking points", [](auto& s, auto&) { s["arena"]["building"]["points"].erase(3); },
         "arena.building.points"},
        {"a storey below the one it stands on", [](auto& s, auto&) { s["arena"]["building"]["points"][2][1] = 1.0; },
         "arena.building.points[2]"},
        {"a building wider than its cell",
         [](auto& s, auto&) {
             // A building's cell is 6 units wide, so a side of 7 cannot fit.
             s["arena"]["building"]["styles"][4]["size"] = {7, 5};
         },
         "arena.building.styles[4].size"},
        {"five styles", [](auto& s, auto&) { s["arena"]["building"]["styles"].erase(5); }, "arena.building.styles"},
        {"a colour channel above 1",
         [](auto& s, auto&) {
             // Only the third channel is out of range; the other values are valid, so the refusal
             // must come from the limit of 1 on each channel.
             s["look"]["joystick"]["background_colour"] = {1, 1, 1.5, 0.35};
         },
         "look.joystick.background_colour"},
        {"a colour of two channels",
         [](auto& s, auto&) {
             // Both values are within range, so it is their number that is refused.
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
    // Both records are loaded in every case, the undamaged one too, so one block serves the
    // scene's cases and the looks' case alike.
    for (const Case& c : cases) {
        nlohmann::json spoiled_scene = scene;
        nlohmann::json spoiled_looks = looks;
        c.spoil(spoiled_scene, spoiled_looks);
        try {
            (void)Game_Scene_Data::load(engine::AssetFields(spoiled_scene, "assets/game_scene.json", ""));
            (void)Character_Looks::load(engine::AssetFields(spoiled_looks, "assets/characters.json", ""));
            // Reached only when neither load threw. An exception of another type is not caught
            // here and fails the test through googletest.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.field, c.field) << c.what;
        }
    }
}

TEST(HeadlessRound, TheSameSeedPlaysTheSameRound) {
    // Each run on a fresh device: the stored building counters and the tutorial's flag carry over between
    // launches and change the round, so the same seed replays the same round only from the same stored state.
    const engine::TemporaryFolder data("kalabalik-round-test");
    // The first value is for the full test tree and the second for the short form that the
    // sanitizer tree runs.
    const std::string seconds = test_tree::full_or_short("20", "10");
    // The device is a folder of its own inside the temporary one. Giving both runs of seed 4 the
    // same folder would let the second start from what the first stored.
    const auto play = [&](const char* seed, const char* device) {
        return run({"--headless", "--autoplay", "--scene", "Game_Scene", "--seconds", seconds, "--report", "json",
                    "--data-dir", (data / device).string(), "--seed", seed});
    };
    const std::string first = play("4", "a");
    const std::string again = play("4", "b");
    const std::string other = play("5", "c");
    ASSERT_NE(first.find("\"crowd_sizes\":["), std::string::npos) << first;
    EXPECT_NE(first.find("\"first_frame_ms\":"), std::string::npos) << first;
    // The whole printed text is compared, apart from the two fields that do not depend on the
    // seed, so any other difference between two runs of one seed shows up here.
    EXPECT_EQ(seeded_part(first), seeded_part(again));
    // Parsing starts at the first brace, so lines printed before the report do no harm.
    const auto report = nlohmann::json::parse(first.substr(first.find('{')));
    const auto sizes = report["crowd_sizes"];
    // Slot 0 is the player's crowd and slots 1 to 4 are the rivals'.
    ASSERT_EQ(sizes.size(), 5u);
    EXPECT_GT(sizes[0].get<int>(), 0) << "the autopilot recruits strays";
    // Rivals start with five and then fight: a rival the player eliminated had lost its whole crowd.
    int emptied = 0;
    int rival_followers = 0;
    for (int slot = 1; slot < 5; ++slot) {
        EXPECT_GE(sizes[slot].get<int>(), 0);
        // With sizes of 12, 0, 7, 5 and 9 there is one emptied rival and the rivals have 21
        // followers between them.
        emptied += sizes[slot].get<int>() == 0 ? 1 : 0;
        rival_followers += sizes[slot].get<int>();
    }
    EXPECT_GT(rival_followers, 0) << "the rivals have crowds";
    // An upper bound and not an equality, because a rival's crowd can also be emptied by someone
    // other than the player.
    EXPECT_LE(report["kills"].get<int>(), emptied) << first;
    EXPECT_TRUE(report["alive"].is_boolean()) << first;
    EXPECT_NE(first, other) << "another seed, another round";
}

// The sound pool is sized for a round's busiest moment (seed 19 holds a long fight of large crowds): an
// ordinary round never has to grow it, which the sound manager would warn about.
TEST(HeadlessRound, AnOrdinaryRoundNeverRunsOutOfSoundEmitters) {
    const engine::TemporaryFolder data("kalabalik-emitters-test");
    // Both streams are read and the run is verbose, so the warning would be found on either of
    // them and the line about the navmesh is there to prove that a round was played.
    const Game_Run round =
        run_game({"--headless", "--autoplay", "--seed", "19", "--seconds", test_tree::full_or_short("150", "60"),
                  "--data-dir", data.path().string(), "--verbose"},
                 true);
    // Checked before the missing warning is, since a launch that failed early would not print that
    // warning either.
    ASSERT_EQ(round.code, 0) << round.output;
    ASSERT_NE(round.output.find("navmesh baked"), std::string::npos) << "the round was played";
    EXPECT_EQ(round.output.find("All Emitters were busy"), std::string::npos);
}

// The round moves on animation events: without the countdown's a round never starts (autoplay ran to its
// cap and exited 0 with no round line), without the punch its fights never end. Refused at launch, whatever
// the first scene.
TEST(HeadlessRound, AnAnimationWithoutAnEventTheRoundMovesOnStopsTheLaunch) {
    using Json = nlohmann::json;
    // Returns a reference into the given JSON, so that a case edits its own copy in place. An
    // unknown name throws, which keeps a case from quietly damaging nothing after an animation was
    // renamed. Only the first layer is searched.
    const auto state_named = [](Json& controller, const char* name) -> Json& {
        for (Json& state : controller["layers"][0]["states"]) {
            if (state["name"] == name) {
                return state;
            }
        }
        throw std::runtime_error(std::string("no state ") + name);
    };
    // Finds a controller by name under the same terms: a reference to edit through, and an
    // exception when there is none.
    const auto controller_named = [](Json& animation, const char* name) -> Json& {
        for (Json& controller : animation["controllers"]) {
            if (controller["name"] == name) {
                return controller;
            }
        }
        throw std::runtime_error(std::string("no controller ") + name);
    };
    // Leaves the loop straight after erasing, as the entries behind it have moved up by one. A
    // name that is not there changes nothing, and the case then fails because the expected message
    // is missing.
    const auto drop_controller = [](Json& animation, const char* name) {
        Json& controllers = animation["controllers"];
        for (size_t i = 0; i < controllers.size(); ++i) {
            if (controllers[i]["name"] == name) {
                controllers.erase(i);
                return;
            }
        }
    };
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* message; ///< after "<folder>/animation.json: "
    };
    const Case cases[] = {
        {"the punch event removed",
         [&](Json& a) { state_named(controller_named(a, "Character"), "Fight")["clip"].erase("events"); },
         "field 'controllers[Character].layers[0].states[Fight].clip.events': the fight animation needs its punch "
         "event calling Sparkle_It"},
        {"the countdown's events removed",
         [&](Json& a) { state_named(controller_named(a, "Count_Down"), "Count_Down")["clip"].erase("events"); },
         "field 'controllers[Count_Down].layers[0].states[Count_Down].clip.events': the countdown needs its event "
         "calling Start_State"},
        {"the countdown's event renamed",
         [&](Json& a) {
             // The event stays in the list and only the operation it calls has changed, so a check
             // that merely counted events would let this pass.
             state_named(controller_named(a, "Count_Down"), "Count_Down")["clip"]["events"][0]["operation"] = "Start";
         },
         "field 'controllers[Count_Down].layers[0].states[Count_Down].clip.events': the countdown needs its event"},
        {"the countdown's controller removed", [&](Json& a) { drop_controller(a, "Count_Down"); },
         "field 'controllers': the round needs a controller named \"Count_Down\""},
        {"the characters' controller removed", [&](Json& a) { drop_controller(a, "Character"); },
         "field 'controllers': the round needs a controller named \"Character\""},
        {"the fight state frozen",
         [&](Json& a) { state_named(controller_named(a, "Character"), "Fight")["speed"] = 0; },
         "field 'controllers[Character].layers[0].states[Fight].speed': must be more than 0"},
    };
    const engine::TemporaryFolder temporary("kalabalik-no-event");
    const std::string folder = temporary.path().string();
    // The damage is done to a copy of the asset folder, never to the authored files that the other
    // tests read.
    std::filesystem::copy(KALABALIK_ASSET_DIR, folder, std::filesystem::copy_options::recursive);
    const std::string file = folder + "/animation.json";
    // Read once, before the first case writes over the file. Reading it inside the loop would pile
    // the damage of earlier cases onto later ones.
    const Json shipped = Json::parse(std::ifstream(file));
    for (const Case& c : cases) {
        Json animation = shipped;
        c.spoil(animation);
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before the game is launched.
        std::ofstream(file) << animation.dump();
        // The splash does not play a round itself, so a refusal there shows that the check belongs
        // to the launch and not to building the round's scene.
        for (const char* scene : {"Game_Scene", "Splash"}) {
            const auto [output, code] = run_game({"--headless", "--autoplay", "--scene", scene, "--seconds", "1",
                                                  "--asset-dir", folder, "--data-dir", folder + "/data"},
                                                 true);
            // The message is searched for in the output, so a case may give only its beginning, as
            // the renamed event does.
            EXPECT_NE(output.find("[error] " + file + ": " + c.message), std::string::npos) << c.what << "\n" << output;
            EXPECT_EQ(code, 2) << c.what << " from " << scene << "\n" << output;
        }
    }
}

TEST(HeadlessRound, AMalformedAssetStopsTheLaunchWithOneErrorAndExitCodeTwo) {
    const engine::TemporaryFolder temporary("kalabalik-bad-assets");
    const std::string folder = temporary.path().string();
    std::filesystem::copy(KALABALIK_ASSET_DIR, folder, std::filesystem::copy_options::recursive);
    // The file is valid JSON and the list is present but empty, so the refusal has to come from
    // the check on its content and not from the parser.
    std::ofstream(folder + "/rivals.json") << R"({"Player_Names": []})";
    const auto [output, code] = run_game({"--headless", "--scene", "Game_Scene", "--seconds", "1", "--asset-dir",
                                          folder, "--data-dir", folder + "/data"},
                                         true);
    EXPECT_NE(output.find("[error] " + folder + "/rivals.json: field 'Player_Names': needs at least one name"),
              std::string::npos)
        << output;
    EXPECT_EQ(code, 2) << output;
}

// Following the leader, fading what hides it and clearing the view are separate components on one
// camera. They work together only while they share the target and agree on the buildings' layers.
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
    // The material that hidden buildings are switched to. One that is not transparent would still
    // cover the leader.
    ASSERT_NE(hide->Fade, nullptr);
    EXPECT_TRUE(hide->Fade->transparent);
    const std::vector<engine::Object*> buildings = world.find_all_with_tag("HideObject");
    ASSERT_FALSE(buildings.empty());
    // A building needs its collider to be hit by the rays and its renderer to be given another
    // material, so both are asked of every tagged object.
    for (const engine::Object* building : buildings) {
        EXPECT_NE(building->get_component<engine::Collider>(), nullptr) << building->path();
        EXPECT_NE(building->get_component<engine::MeshRenderer>(), nullptr) << building->path();
        EXPECT_NE(building->layer, engine::LAYER_TRANSPARENT_FX) << "the clearing ray would delete it";
        // The mask holds one bit for each layer: layer 3 is bit 1 << 3, which is 8. If the
        // building's bit were missing, the rays would pass through it and it would never fade.
        EXPECT_NE(hide->Occlusion_Layers & (1u << building->layer), 0u) << "the occlusion rays must see it";
    }
}

TEST_F(GameScene, ABuildingBetweenTheCameraAndTheLeaderFadesAndTheOthersDoNot) {
    world.step_fixed();
    engine::Object* leader = world.find_with_tag("Player");
    ASSERT_NE(leader, nullptr);
    // The last building of a run, with the street to its north: the camera sits behind (south of) and
    // above the leader, so this building stands in the way.
    engine::Object* blocking = world.find("Tile_Map/0, 3");
    ASSERT_NE(blocking, nullptr);
    engine::Object* first_storey = nullptr;
    // The first child with a box collider is the lowest storey, since the stacking points come
    // before the storeys and carry none.
    for (engine::Object* child : blocking->children()) {
        if (child->get_component<engine::BoxCollider>() != nullptr) {
            first_storey = child;
            break;
        }
    }
    ASSERT_NE(first_storey, nullptr);
    const engine::Vec3 base = first_storey->position();
    const float depth = first_storey->get_component<engine::BoxCollider>()->size.z;
    // Puts the leader 1.5 units north of the storey's far face. For a storey at z = 20 that is 5
    // deep, this gives 20 + 2.5 + 1.5 = 24.
    leader->set_position({base.x, 0, base.z + depth * 0.5f + 1.5f});
    // Gives the camera time to travel to the leader's new place, as what stands in the way depends
    // on where the camera is.
    for (int frame = 0; frame < 90; ++frame) {
        world.step_fixed();
    }
    const auto& fade = engine::Camera::main(world)->get_component<HideObjects>()->Fade;
    // A building counts as faded as soon as one of its storeys wears the camera's fade material.
    // The test is for the same shared material and not for one that looks alike.
    const auto faded = [&](const engine::Object& building) {
        for (const engine::Object* storey : building.children()) {
            const auto* renderer = storey->get_component<engine::MeshRenderer>();
            if (renderer != nullptr && renderer->material == fade) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(faded(*blocking));
    // Counts faded buildings over the whole block. Up to three are accepted, because a neighbour
    // can also reach into the line of sight.
    size_t faded_buildings = 0;
    for (const engine::Object* building : world.find("Tile_Map")->children()) {
        faded_buildings += faded(*building) ? 1 : 0;
    }
    EXPECT_LT(faded_buildings, 4u) << "only what stands in the way fades";
}

// Checks the authored places against the block as built: a changed street layout can put a start
// or a pickup inside a building without any value in the file being invalid by itself.
TEST_F(GameScene, TheCrowdsStartOnTheStreetsApartFromEachOther) {
    world.step_fixed();
    const Game_Scene_Data& data = assets.record<Game_Scene_Data>();
    const Street_Map streets(world);
    // Without this, a map that found no buildings would let every place below pass.
    ASSERT_GT(streets.building_storeys(), 100u) << "the block has its buildings";
    const engine::Vec3 player = data.player_start;
    EXPECT_TRUE(streets.on_street(player));
    // The leader's first recruit is one it walks to: no stray appears within its reach at the start.
    for (const engine::Vec3& point : data.strays.spawn_points) {
        EXPECT_TRUE(streets.on_street(point)) << "stray spawn " << point.x << ", " << point.z;
        // The margin of 4 comes on top of the reach: with a lure radius of 6, a stray has to be
        // more than 10 units from the player's start.
        EXPECT_GT(engine::distance(point, player), data.strays.lure_radius + 4.0f) << point.x << ", " << point.z;
    }
    for (size_t slot = 0; slot < static_cast<size_t>(RIVAL_COUNT); ++slot) {
        const engine::Vec3 start = data.rivals.starts[slot];
        EXPECT_TRUE(streets.on_street(start)) << "rival " << slot;
        EXPECT_GT(engine::distance(start, player), 40.0f) << "rival " << slot << " starts in the player's street";
        // Compares a rival only with those before it, so each pair is measured once: slot 2 is
        // held against 0 and 1.
        for (size_t other = 0; other < slot; ++other) {
            EXPECT_GT(engine::distance(start, data.rivals.starts[other]), 30.0f) << "rivals " << other << ", " << slot;
        }
        for (const engine::Vec3& point : data.rivals.patrol_loops[slot]) {
            EXPECT_TRUE(streets.on_street(point)) << "patrol point of rival " << slot;
        }
    }
    for (const engine::Vec3& pit : data.fights.pits) {
        // Uses the pit's own radius in place of a figure's 0.5, so the whole opening has to lie on
        // the street and not just its centre.
        EXPECT_TRUE(streets.on_street(pit, data.fights.pit_radius)) << "pit " << pit.x << ", " << pit.z;
    }
    for (const engine::Vec3& point : data.boosts.spawn_points) {
        EXPECT_TRUE(streets.on_street(point)) << "pickup spawn " << point.x << ", " << point.z;
    }
    // What was authored is where it stands: the rivals wait at their starts, the strays at their points.
    for (const engine::Object* rival : world.find_all_with_tag("Enemy")) {
        EXPECT_TRUE(streets.on_street(rival->position()));
    }
}

TEST_F(GameScene, NoPieceOfTheBlockOverlapsAnother) {
    world.step_fixed();
    struct Footprint {
        std::string what;
        float left, right, bottom, top;
    };
    std::vector<Footprint> pieces;
    for (const engine::Object* building : world.find("Tile_Map")->children()) {
        // The stacking points are children 0 to 3. Adding a child in front of the storeys would
        // shift this index here and in the navmesh test.
        const engine::Object* ground_floor = building->child(4); // after the four stacking points
        ASSERT_NE(ground_floor, nullptr);
        const engine::Vec3 at = ground_floor->position();
        // Half of the 6 unit cell: a building at x = 10 covers 7 to 13, paving included.
        const float half = 3.0f; // the paved cell: the tile spacings
        pieces.push_back({"building " + building->name, at.x - half, at.x + half, at.z - half, at.z + half});
    }
    for (const char* collector : {"Roads", "Cross_Roads", "Corner_Roads"}) {
        for (const engine::Object* piece : world.find(collector)->children()) {
            // A street piece's first child carries its visible surface, and that mesh gives the
            // footprint.
            const engine::Object& surface = *piece->child(0);
            const auto& mesh = *surface.get_component<engine::MeshRenderer>()->mesh;
            // Takes two opposite corners of the mesh into the world. A piece turned by quarter
            // turns keeps them as opposite corners of its footprint, but which one is lower can
            // change, hence the minimum and maximum below.
            const engine::Vec3 a = surface.world_pose().transform_point(mesh.bounds.min);
            const engine::Vec3 b = surface.world_pose().transform_point(mesh.bounds.max);
            EXPECT_NEAR(surface.position().y, 0.0f, 1e-3f) << collector << " " << piece->name << " lies on the ground";
            pieces.push_back({std::string(collector) + " " + piece->name, std::min(a.x, b.x), std::max(a.x, b.x),
                              std::min(a.z, b.z), std::max(a.z, b.z)});
        }
    }
    constexpr float TOUCH = 0.05f; // neighbours share an edge
    // Each pair is compared once, by starting the second index behind the first.
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t k = i + 1; k < pieces.size(); ++k) {
            const Footprint& p = pieces[i];
            const Footprint& q = pieces[k];
            // Pieces have to reach into each other by more than TOUCH on both axes. One that ends
            // at 6 beside one that starts at 6 passes, as 6.05 < 6 is false; one that starts at
            // 5.9 overlaps, as 5.95 < 6.
            const bool overlap = p.left + TOUCH < q.right && q.left + TOUCH < p.right && p.bottom + TOUCH < q.top &&
                                 q.bottom + TOUCH < p.top;
            EXPECT_FALSE(overlap) << p.what << " and " << q.what;
        }
    }
}

TEST_F(GameScene, TheNavmeshWalksTheStreetsAndNotTheBlocks) {
    world.step_fixed();
    const engine::Navigation& navigation = world.system<engine::Navigation>();
    // A place is walkable when the nearest point of the navmesh lies within 0.2 units of it seen
    // from above. Height is left out of the comparison, and a search that finds nothing counts as
    // not walkable.
    const auto walkable = [&](engine::Vec3 at) {
        const std::optional<engine::Vec3> nearest = navigation.find_nearest_point(at);
        return nearest && engine::distance({nearest->x, 0, nearest->z}, {at.x, 0, at.z}) < 0.2f;
    };
    for (const char* collector : {"Roads", "Cross_Roads", "Corner_Roads"}) {
        for (const engine::Object* piece : world.find(collector)->children()) {
            const engine::Vec3 at = piece->position();
            EXPECT_TRUE(walkable({at.x, 0, at.z})) << collector << " " << piece->name;
        }
    }
    std::vector<engine::Vec3> grounds;
    for (const engine::Object* building : world.find("Tile_Map")->children()) {
        grounds.push_back(building->child(4)->position()); // the ground floor, after the four points
    }
    // Finds a neighbour by its position, with some room for rounding, so no building names have to
    // be taken apart.
    const auto has_building_at = [&](engine::Vec3 at) {
        return std::any_of(grounds.begin(), grounds.end(),
                           [&](engine::Vec3 g) { return engine::distance(g, at) < 0.1f; });
    };
    size_t seams = 0;
    for (const engine::Vec3& at : grounds) {
        EXPECT_FALSE(walkable(at)) << "inside the building at " << at.x << ", " << at.z;
        // Nor the narrow gap to a neighbouring building, beside it or behind it (the cells are 6 units).
        for (const engine::Vec3 step : {engine::Vec3{6, 0, 0}, engine::Vec3{0, 0, 6}}) {
            if (has_building_at(at + step)) {
                // Halfway between two neighbours: from x = 12 to x = 18 the seam is at 15. Looking
                // only towards larger x and larger z visits each pair of neighbours once.
                EXPECT_FALSE(walkable(at + step * 0.5f)) << "the gap beside " << at.x << ", " << at.z;
                ++seams;
            }
        }
    }
    // Shows that the seams were really tested: had no neighbour been recognised, the checks above
    // would have been skipped without a word.
    EXPECT_GT(seams, 100u);
}

TEST_F(GameScene, TheWholeBlockDrawsInAHandfulOfInstancedBatches) {
    world.step_fixed();
    // A camera high over the middle of the block sees every building and street piece at once.
    engine::Object& overview = world.create_object("Overview");
    auto& camera = overview.add_component<engine::Camera>();
    // At 400 units up, half of the 90 degrees reaches 400 units from the middle along the axis the
    // angle is measured on.
    camera.field_of_view = 90.0f;
    camera.far_plane = 2000.0f;
    overview.set_position({60, 400, 40});
    // Aimed a tenth of a unit off the point below. Looking exactly straight down is parallel to
    // the usual up direction, which would leave the camera's turn undefined.
    overview.look_at({60, 0, 40.1f});
    engine::DrawList list;
    list.build(world, camera);
    size_t block_batches = 0;
    size_t block_instances = 0;
    for (const engine::DrawBatch& batch : list.batches()) {
        const std::string& mesh = batch.mesh->name;
        // The mesh names tell the block's batches from those of characters and other objects. A
        // mesh renamed in the builder drops out here, and the comparison with the number of pieces
        // then fails.
        if (mesh.starts_with("Storey_") || mesh.starts_with("Road") || mesh.starts_with("Cross_Road") ||
            mesh.starts_with("Corner_Road")) {
            ++block_batches;
            block_instances += batch.instance_count;
        }
    }
    const size_t pieces = world.find_all_with_tag("HideObject").size() + world.find("Roads")->child_count() +
                          world.find("Cross_Roads")->child_count() + world.find("Corner_Roads")->child_count();
    // Equality catches both directions: a piece left out of the list and a piece drawn twice.
    EXPECT_EQ(block_instances, pieces) << "every piece in view";
    EXPECT_GT(pieces, 500u);
    // One batch per piece kind: 6 styles of ground floor, two middle kinds and roofs, and three street pieces.
    EXPECT_LE(block_batches, 6u * 4u + 3u);
}

// Does without the fixture, because the record has to be replaced before the scene is built for
// the first time.
TEST(GameSceneBuild, BoundsThatLeaveNoStreetStopTheBuildNamingTheField) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    engine::World world{{.seed = 2, .assets = &assets}};
    // A copy that is changed and put back as the record the scene will read. The file on disk
    // stays as authored, so no temporary folder is needed.
    Game_Scene_Data data = assets.record<Game_Scene_Data>();
    data.arena.tile_map.map_width_2 = -2;
    data.arena.tile_map.map_width_3 = -1;
    data.arena.tile_map.map_width_4 = -1;
    assets.put_record(data);
    Register_Scenes(world);
    // The error leaves the scene's builder through the load call. Arriving at the line after it
    // means that the bounds were accepted.
    try {
        world.load_scene_now(GAME_SCENE_NAME);
        ADD_FAILURE() << "a block without streets was built";
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(error.field, "arena.tile_map");
        EXPECT_EQ(error.file, (assets.folder() / "game_scene.json").string());
        EXPECT_NE(std::string(error.what()).find("leave no street"), std::string::npos) << error.what();
    }
}

TEST_F(GameScene, TheClockStartsWhenTheCountdownReleasesTheRound) {
    // SetUp has already loaded the scene once, so the flag is set now and the scene loaded again,
    // the way a second round would find it.
    state::Set_Flag(world.settings(), state::Keys::Finish_State); // left from the last round
    ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
    world.step_fixed();
    EXPECT_EQ(world.find_component<Timer>(), nullptr) << "held back with the rivals";
    int frames = 1;
    // Steps until the clock appears instead of for a fixed time, because the expected text below
    // counts steps from that moment. The limit of 600 keeps a countdown that never ends from
    // hanging the test.
    while (world.find_component<Timer>() == nullptr && frames < 600) {
        world.step_fixed();
        ++frames;
    }
    Timer* timer = world.find_component<Timer>();
    ASSERT_NE(timer, nullptr) << "the countdown never released the clock";
    // The flag left from the round before must have been cleared by the release, or the new round
    // would begin as a finished one.
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Finish_State), 0);
    EXPECT_TRUE(timer->timerIsRunning);
    const float length = assets.record<Round_Interface_Data>().round_seconds;
    world.step_fixed();
    world.step_fixed();
    const float shown = length - 2 * world.time().fixed_step; // the labels lag one frame
    // Both parts are rounded down, so a clock that has only just started already shows a second
    // less: 120 seconds less two steps of a sixtieth is 1 minute and 59 seconds.
    const std::string expected =
        Two_Digits(std::floor(shown / 60)) + ":" + Two_Digits(std::floor(std::fmod(shown, 60.0f)));
    EXPECT_EQ(timer->Time_Text->text, expected);
    const engine::Object* popups = world.find("Canvas/Panel_Popup");
    ASSERT_NE(popups, nullptr);
    EXPECT_EQ(popups->child_count(), 0u) << "nothing blocks the first popup";
}

namespace {

// Clicks the button at PATH (it must be shown), as a finger's press and release would.
void click(engine::World& world, const std::string& path) {
    engine::Object* shown = world.find(path);
    // A fatal assertion in a helper ends the helper and not the test that called it.
    ASSERT_NE(shown, nullptr) << path << " is not shown";
    // Calls the button directly, without the pointer or any test of what lies on top, so it also
    // works on a covered button. Where being reachable matters, tap is the one to use.
    shown->get_component<engine::Button>()->click();
}

// Measures by the world's own clock, so the machine's speed plays no part. It may run past the
// asked time by less than one step.
void step_seconds(engine::World& world, double seconds) {
    const double until = world.time().time + seconds;
    while (world.time().time < until) {
        world.step_fixed();
    }
}

} // namespace

TEST_F(GameScene, TheFirstRoundEverOpensWithTheTutorialWhoseButtonsStartTheCountdown) {
    // SetUp stored the flag and loaded the scene without the tutorial, so both are done again for
    // a player who has not seen it.
    state::Clear_Flag(world.settings(), state::Keys::Tutorial_State);
    ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
    // Longer than the five seconds in which a running countdown releases the rivals, so finding
    // none shows that it was held back and not merely still counting.
    step_seconds(world, 6.0);
    EXPECT_NE(world.find("Canvas/First_Tutorial/Main_Tutorial_Panel"), nullptr);
    EXPECT_EQ(world.find("Canvas/Count_Down"), nullptr);
    EXPECT_TRUE(world.find_all_with_tag("Enemy").empty()) << "nothing is released while the tutorial reads";
    // The flag is already stored while the panel is still open, so quitting in the middle does not
    // bring the tutorial back.
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Tutorial_State), 1) << "shown once per installation";
    click(world, TUTORIAL_MAIN_CLOSE);
    EXPECT_EQ(world.find("Canvas/First_Tutorial/Main_Tutorial_Panel"), nullptr);
    // Closing the second panel ends the tutorial as a whole and is what shows the countdown.
    click(world, TUTORIAL_POPUP_CLOSE);
    EXPECT_EQ(world.find(TUTORIAL), nullptr);
    EXPECT_NE(world.find("Canvas/Count_Down"), nullptr);
    step_seconds(world, 5.0);
    EXPECT_EQ(world.find_all_with_tag("Enemy").size(), 4u) << "the countdown shown late still releases the round";
}

TEST_F(GameScene, ARoundRunsToItsEndScreenWhoseClaimPaysOnceAndWhoseContinueGoesBackToTheMenu) {
    // A purse that is not empty makes the difference visible between adding the claim and
    // overwriting the balance.
    state::Set(world.settings(), state::Keys::Coin, 50);
    step_seconds(world, 5.0);
    Timer* clock = world.find_component<Timer>();
    ASSERT_NE(clock, nullptr);
    clock->timeRemaining = 1.0f; // the rest of the round, quickly
    // Runs about half a second past the end of the clock: the result is known by then, but the end
    // screen's two seconds are not over.
    step_seconds(world, 1.5);
    const std::string result = assets.record<In_Game_Data_Class>().Game_State;
    ASSERT_TRUE(result == "Complete" || result == "Fail") << result;
    EXPECT_EQ(world.find(END_SCREEN), nullptr) << "two seconds after both signals";
    // Brings the time since the clock's end to about 2.6 seconds, just past that delay.
    step_seconds(world, 2.1);
    ASSERT_NE(world.find(END_SCREEN), nullptr);
    EXPECT_EQ(world.find("Canvas/Variable_Joystick"), nullptr);
    EXPECT_EQ(world.find("Players"), nullptr) << "the characters give way to the end screen";
    const std::string title =
        world.find("Canvas/End_Screen/Card/Title_Text/Label")->get_component<engine::TextLabel>()->text;
    EXPECT_TRUE(title == "KAZANDIN" || title == "KAYBETTİN") << title;
    // The ribbon has to be there after a win and missing after a loss, so the two conditions are
    // compared with each other.
    EXPECT_EQ(world.find("Canvas/End_Screen/Card/Won_Ribbon") != nullptr, result == "Complete");
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Current_Point), result == "Complete" ? 1 : 0);
    // Read now, since leaving through the continue button removes the stored offer.
    const int offered = state::Get(world.settings(), state::Keys::Claim_Size);
    ASSERT_GE(offered, CLAIM_LOWEST);
    click(world, END_CLAIM_BUTTON);
    EXPECT_EQ(world.find(END_CLAIM_BUTTON), nullptr);
    EXPECT_EQ(world.find(END_DOUBLED_CLAIM_BUTTON), nullptr) << "one claim per end screen";
    // An offer of 20 makes 70. Both claim buttons are gone after the press, so the same offer
    // cannot be paid twice.
    EXPECT_EQ(state::Get(world.settings(), state::Keys::Coin), 50 + offered);
    world.step_fixed();
    EXPECT_GT(world.find(END_SCREEN)->child_count(), 3u) << "the coins fly";
    step_seconds(world, 5.1);
    click(world, END_CONTINUE_BUTTON);
    // Taken after the click, because a click only asks for the next scene and the load happens in
    // the step that follows.
    const uint64_t loads = world.scene_loads();
    world.step_fixed();
    EXPECT_EQ(world.scene_loads(), loads + 1);
    EXPECT_EQ(world.scene_name(), MAIN_MENU_SCENE_NAME) << "continue goes back to the menu";
    EXPECT_FALSE(state::Has(world.settings(), state::Keys::Claim_Size)) << "the next end screen draws anew";
}

namespace {

/// The end screen's buttons that are shown now, by name.
std::vector<engine::Object*> shown_end_buttons(engine::World& world) {
    std::vector<engine::Object*> shown;
    // The fixed order of names makes the result comparable with a list. world.find passes over
    // hidden objects, which is what keeps to the buttons on screen.
    for (const char* name : {"Button_Claim", "Button_x2", "Continue_Button"}) {
        if (engine::Object* found = world.find(std::string("Canvas/End_Screen/Card/") + name)) {
            shown.push_back(found);
        }
    }
    return shown;
}

/// No two shown end-screen buttons share a pixel, and a press at each one's centre goes to it.
void expect_buttons_apart_and_reachable(engine::World& world, const char* moment) {
    // Adds the moment to each failure message, as the same checks run several times within one
    // test.
    SCOPED_TRACE(moment);
    const std::vector<engine::Object*> shown = shown_end_buttons(world);
    const engine::EventSystem& events = world.system<engine::EventSystem>();
    for (size_t i = 0; i < shown.size(); ++i) {
        const engine::Rect a = shown[i]->get_component<engine::RectTransform>()->screen_rect();
        // Asks the interface itself who would receive a press at the button's centre, so something
        // else lying over the button is noticed too, not just another button.
        EXPECT_EQ(events.handler_at(a.centre()), shown[i]->get_component<engine::Button>()) << shown[i]->name;
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const engine::Rect b = shown[j]->get_component<engine::RectTransform>()->screen_rect();
            // Being separated along one axis is enough. Edges may touch, as with one button ending
            // at y = 100 and the next beginning there.
            const bool apart = a.max.y <= b.min.y || b.max.y <= a.min.y || a.max.x <= b.min.x || b.max.x <= a.min.x;
            EXPECT_TRUE(apart) << shown[i]->name << " overlaps " << shown[j]->name;
        }
    }
}

/// A finger's tap at the centre of the element at PATH, through the input and the interface's dispatch.
void tap(engine::World& world, const std::string& path) {
    engine::Object* shown = world.find(path);
    ASSERT_NE(shown, nullptr) << path << " is not shown";
    const engine::Vec2 at = shown->get_component<engine::RectTransform>()->screen_rect().centre();
    engine::Input& input = world.system<engine::Input>();
    // The press and the release each get a step of their own. Setting both before a single step
    // would leave only the released pointer to be seen.
    input.set_pointer(at, true);
    world.step_fixed();
    input.set_pointer(at, false);
    world.step_fixed();
}

} // namespace

// The rewarded advert opens over an unclaimed end screen and stays open past nine seconds: closing it
// gives the claim back, beside the continue button and not under it, and taking it pays and leaves the
// continue button on screen.
TEST_F(GameScene, AClaimOutlivesTheAdvertAndTheEndScreensButtonsNeverCoverEachOther) {
    // Replaced before the scene is loaded again, so the round's advert component is created with
    // the new service already in place. The load time of 0 keeps the wait below short.
    world.system<engine::OnlineServices>().replace_adverts(
        std::make_unique<engine::DesktopAdverts>(engine::DesktopAdvertsDesc{.load_ms = 0}));
    ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
    world.step_fixed();
    const GMA_Rew* ads = world.find_component<GMA_Rew>();
    ASSERT_NE(ads, nullptr);
    // This wait goes by real time, because the loop sleeps without stepping the world. The three
    // seconds only limit how long a failing run takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!ads->rewardedAd->is_loaded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ads->rewardedAd->is_loaded());
    step_seconds(world, 5.0);
    world.find_component<Timer>()->timeRemaining = 1.0f;
    // Stops in the step in which the end screen appears, so the times that follow are counted from
    // its opening. The limit is ten seconds of steps.
    for (int frame = 0; frame < 10 * 60 && world.find(END_SCREEN) == nullptr; ++frame) {
        world.step_fixed();
    }
    ASSERT_NE(world.find(END_SCREEN), nullptr);
    expect_buttons_apart_and_reachable(world, "when the screen opens");
    step_seconds(world, 4.2);
    ASSERT_NE(world.find("Canvas/Advert_Card/Advert_Overlay"), nullptr) << "the advert at four seconds";
    // Together with the 4.2 seconds before, this makes 10.2 since the screen opened, so the advert
    // is closed only after the nine seconds have passed.
    step_seconds(world, 6.0); // the advert is still open when the nine seconds pass
    tap(world, ADVERT_CLOSE);
    EXPECT_EQ(world.find("Canvas/Advert_Card/Advert_Overlay"), nullptr);
    EXPECT_NE(world.find(END_CLAIM_BUTTON), nullptr) << "the claim survives the advert";
    EXPECT_NE(world.find(END_DOUBLED_CLAIM_BUTTON), nullptr);
    EXPECT_NE(world.find(END_CONTINUE_BUTTON), nullptr) << "declining is one press away";
    expect_buttons_apart_and_reachable(world, "after nine seconds");
    const Monetary_System_Class& wallet = assets.record<Monetary_System_Class>();
    // Copied as a number, since the wallet is a reference to the live record and changes with the
    // claim. An offer of 30 on a purse of 100 has to end at 160.
    const int before = wallet.Money;
    const int offered = state::Get(world.settings(), state::Keys::Claim_Size);
    tap(world, END_DOUBLED_CLAIM_BUTTON);
    EXPECT_EQ(wallet.Money, before + 2 * offered);
    EXPECT_EQ(shown_end_buttons(world), (std::vector<engine::Object*>{world.find(END_CONTINUE_BUTTON)}))
        << "after the claim: the continue button alone, at once";
    expect_buttons_apart_and_reachable(world, "after the claim");
    // Read before the tap, which already contains the step that performs the load; the direct
    // click in the test above needs the opposite order.
    const uint64_t loads = world.scene_loads();
    tap(world, END_CONTINUE_BUTTON);
    EXPECT_EQ(world.scene_loads(), loads + 1);
}

namespace {

// A copy of the assets whose rounds last 15 s: whole-round tests stay quick, all else as authored.
void copy_assets_with_short_rounds(const std::string& folder) {
    std::filesystem::copy(KALABALIK_ASSET_DIR, folder, std::filesystem::copy_options::recursive);
    const std::filesystem::path clock_file = std::filesystem::path(folder) / "round_interface.json";
    // The file is read completely before the same path is opened for writing further down, which
    // would empty it.
    nlohmann::json clock = nlohmann::json::parse(std::ifstream(clock_file));
    clock["timer"]["round_seconds"] = 15.0;
    // The unnamed stream closes with this statement, so a game launched right after the call reads
    // the complete file.
    std::ofstream(clock_file) << clock.dump();
}

} // namespace

// Whole rounds one after another, from the splash through the menu: one line per round in order, the purse adding up
// from line to line, and the same seed giving the same lines.
TEST(HeadlessRounds, TheAutopilotPlaysWholeRoundsAndEachPrintsItsLine) {
    const engine::TemporaryFolder temporary("kalabalik-rounds-test");
    const std::string data = (temporary / "data").string();
    const std::string short_rounds = (temporary / "assets").string();
    copy_assets_with_short_rounds(short_rounds);
    // The sanitizer tree plays two rounds (one passage from a round to the next) once; the replay is Release's.
    const int round_count = test_tree::full_or_short(3, 2);
    const auto play = [&](const std::string& seed) {
        // Each play starts without stored data. Otherwise the replay would begin with the first
        // play's coins and flags and print other lines.
        std::filesystem::remove_all(data);
        return run({"--headless", "--autoplay", "--rounds", std::to_string(round_count), "--report", "json",
                    "--asset-dir", short_rounds, "--data-dir", data, "--seed", seed});
    };
    const std::string first = play("6");
    if (!test_tree::SHORT_FORM) {
        EXPECT_EQ(seeded_part(first), seeded_part(play("6")));
    }
    std::istringstream lines(first);
    std::vector<nlohmann::json> rounds;
    // Each printed line has to be a JSON object of its own; any other text on standard output
    // would make the parser throw.
    for (std::string line; std::getline(lines, line);) {
        rounds.push_back(nlohmann::json::parse(line));
    }
    // One line for each round and one more for the summary of the session.
    ASSERT_EQ(rounds.size(), size_t(round_count) + 1) << first;
    int coin = 0;
    int points = 0;
    for (int i = 0; i < round_count; ++i) {
        const nlohmann::json& round = rounds[static_cast<size_t>(i)];
        SCOPED_TRACE(round.dump());
        EXPECT_EQ(round["round"], i + 1);
        const std::string result = round["result"];
        EXPECT_TRUE(result == "Complete" || result == "Fail");
        EXPECT_EQ(round["crowd_sizes"].size(), 5u);
        const int claimed = round["claimed"];
        EXPECT_TRUE(claimed == 0 || (claimed >= CLAIM_LOWEST && claimed <= CLAIM_HIGHEST))
            << "one claim, or a doubled one";
        // The totals start from an empty store: claims of 20, 0 and 35 have to be reported as
        // purses of 20, 20 and 55, and each win adds one point.
        coin += claimed;
        points += result == "Complete" ? 1 : 0;
        EXPECT_EQ(round["coin"], coin);
        EXPECT_EQ(round["points"], points);
        EXPECT_GE(round["time_left"].get<double>(), 0.0);
        EXPECT_GE(round["character"].get<int>(), 0);
        EXPECT_LT(round["character"].get<int>(), CHARACTER_COUNT);
    }
    EXPECT_TRUE(rounds.back().contains("frames")) << "the session's summary comes last";
    EXPECT_EQ(rounds.back()["scene"], "Main_Menu") << "from the splash through the menu into the rounds, and back";
}

// Asked for, a round's line also holds the crowds' sizes at each second of its clock; the timeline only
// watches (the rest of the line is the line of the same seed without it), and the normal skill is the
// autopilot that plays without one. A weaker autopilot plays a round of its own.
TEST(HeadlessRounds, TheTimelineWatchesTheClockAndTheNormalSkillPlaysAsBefore) {
    const engine::TemporaryFolder temporary("kalabalik-timeline-test");
    const std::string data = (temporary / "data").string();
    const std::string short_rounds = (temporary / "assets").string();
    copy_assets_with_short_rounds(short_rounds);
    // Plays one round with the same seed from an emptied store, so two results can differ only by
    // the extra arguments.
    const auto play = [&](std::vector<std::string> extra) {
        std::filesystem::remove_all(data);
        std::vector<std::string> arguments{"--headless",  "--autoplay", "--rounds",   "1",  "--report", "json",
                                           "--asset-dir", short_rounds, "--data-dir", data, "--seed",   "6"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const std::string out = run(arguments);
        // Takes only the first line, the round's own; the summary after it is left out.
        return nlohmann::json::parse(out.substr(0, out.find('\n')));
    };
    const nlohmann::json plain = play({});
    EXPECT_FALSE(plain.contains("crowd_sizes_over_time")) << "the default line stays as it was";
    nlohmann::json timed = play({"--report-timeline"});
    ASSERT_TRUE(timed.contains("crowd_sizes_over_time")) << timed.dump();
    const nlohmann::json timeline = timed["crowd_sizes_over_time"];
    // One entry at the release and one for each whole second the clock ran (15 s rounds).
    const double ran = 15.0 - timed["time_left"].get<double>();
    // With 4.5 seconds left the clock ran for 10.5, which makes 10 whole seconds and one entry for
    // the release: 11. A round played to its end has 16.
    EXPECT_EQ(timeline.size(), static_cast<size_t>(std::floor(ran)) + 1) << timed.dump();
    for (const nlohmann::json& sizes : timeline) {
        EXPECT_EQ(sizes.size(), 5u);
    }
    EXPECT_GT(timeline.back()[0].get<int>() + timeline.back()[1].get<int>(), 0) << "the crowds are counted";
    // With the timeline taken out, the whole line has to equal the plain one, so recording it must
    // not have changed anything in the round.
    timed.erase("crowd_sizes_over_time");
    EXPECT_EQ(timed, plain);
    // The named skill and the number 0.5 both have to lead to the very round that is played
    // without the argument.
    EXPECT_EQ(play({"--autopilot-skill", "normal"}), plain);
    EXPECT_EQ(play({"--autopilot-skill", "0.5"}), plain);
    const nlohmann::json weak = play({"--autopilot-skill", "weak"});
    EXPECT_NE(weak["crowd_sizes"], plain["crowd_sizes"]) << "the weak autopilot steers otherwise";
}

// A store tampered to the lowest integer: the round reads it as no coins, pays its claim onto that and
// reports what it paid, where the subtraction of the two stored values used to overflow.
TEST(HeadlessRounds, ANegativeStoredCoinReadsAsNoneAndTheReportSaysWhatTheRoundPaid) {
    const engine::TemporaryFolder temporary("kalabalik-negative-coin");
    const std::string data = (temporary / "data").string();
    const std::string short_rounds = (temporary / "assets").string();
    copy_assets_with_short_rounds(short_rounds);
    // A separate launch that only writes the store. The game below is given the same folder, which
    // for this reason is not emptied in between.
    run({"--data-dir", data, "prefs", "set", "Coin", "int", "-2147483648"});
    const Game_Run game = run_game({"--data-dir", data, "--headless", "--autoplay", "--rounds", "1", "--seed", "6",
                                    "--report", "json", "--asset-dir", short_rounds});
    ASSERT_EQ(game.code, 0) << game.output;
    const nlohmann::json round = nlohmann::json::parse(game.output.substr(0, game.output.find('\n')));
    EXPECT_GE(round["claimed"].get<int>(), 0) << round.dump();
    // Starting from nothing, the purse after the round is exactly what the round paid. Both are 0
    // when nothing was claimed.
    EXPECT_EQ(round["coin"], round["claimed"]) << round.dump();
}

TEST(HeadlessRounds, TheAutopilotBuysAGarmentInTheWardrobeAndPutsItsColourOn) {
    const engine::TemporaryFolder temporary("kalabalik-wardrobe-visit");
    const std::string data = (temporary / "data").string();
    const std::string short_rounds = (temporary / "assets").string();
    copy_assets_with_short_rounds(short_rounds);
    // Puts enough money into the store before the game starts, as the visit can only buy what the
    // purse allows.
    run({"--data-dir", data, "prefs", "set", "Wallet_Money", "int", "1000"});
    // Seed 15's first visit opens the jackets page: it buys the first jacket it can afford (variant 1),
    // puts its colour on from the swatch and wears it instead of the first.
    run({"--data-dir", data, "--headless", "--autoplay", "--rounds", "1", "--seed", "15", "--asset-dir", short_rounds});
    // Read back by separate launches once the game has ended, so this tests what was stored and
    // not what was held in memory.
    const std::string states = run({"--data-dir", data, "prefs", "get", "Wardrobe_States"});
    const std::string colours = run({"--data-dir", data, "prefs", "get", "Wardrobe_Colors"});
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const Character_Class& zorvat = assets.record<Character_Classes>().Characters[0];
    // Characters are divided by semicolons, a character's kinds of garment by bars and the
    // variants of a kind by commas. From "a|b|c;d|e" this keeps "a|b|c", and the part after its
    // last bar is "c", the jackets.
    const std::string zorvat_states = states.substr(0, states.find(';'));
    EXPECT_EQ(zorvat_states.substr(zorvat_states.rfind('|') + 1), "Selectable,Selected,Buy,Locked")
        << "the new jacket replaces the one worn: " << states;
    // The nine characters in front of the first semicolon are the first character's last colour,
    // the one of its jacket. A longer or shorter way of writing colours would cut in the wrong
    // place.
    const auto worn = engine::Color::from_hex(colours.substr(colours.find(';') - 9, 9));
    ASSERT_TRUE(worn) << colours;
    // Variant 1 is the second in the list, the same one that stands as "Selected" in the states
    // above.
    EXPECT_EQ(worn->to_bytes(), zorvat.Color_Of(Clothes_Type::Jackets, 1)) << "the jacket wears the colour bought";
}
