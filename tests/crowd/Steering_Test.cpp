// The player's steering: the on-screen stick, held by a pointer as a thumb holds it, walks and turns the
// leader, drives "Speed", and steering during a fight breaks it off for both crowds and both leaders.
#include "Crowd_Fixture.h"
#include "crowd/JoystickPlayerExample.h"
#include "crowd/Player_Fight.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VariableJoystick.h"
#include "rivals/Enemy_Fight.h"

#include <cmath>

namespace {

constexpr engine::Vec2 STICK_CENTRE{540, 350}; // screen pixels; the canvas is at its reference size
constexpr float STICK_RADIUS = 150;

class SteeringTest : public CrowdFixture {
  protected:
    engine::VariableJoystick& joystick = make_joystick();
    engine::Object& ground = make_ground();

    engine::VariableJoystick& make_joystick() {
        engine::VariableJoystick& stick = Add_Round_Joystick(world);
        stick.joystick_type = engine::JoystickType::FIXED;
        stick.background->anchored_position = STICK_CENTRE - engine::Vec2{540, 0};
        stick.background->size_delta = {2 * STICK_RADIUS, 2 * STICK_RADIUS};
        return stick;
    }
    engine::Object& make_ground() {
        engine::Object& box = world.create_object("Ground");
        box.set_local_position({0, -0.5f, 0});
        box.add_component<engine::BoxCollider>(engine::BoxColliderDesc{.size = {400, 1, 400}});
        return box;
    }
    /// The player's leader with its fight component, standing on the ground.
    Player& make_fighting_player(engine::Vec3 at = {}) {
        Player& player = make_player(at);
        player.object().add_component<Player_Fight>();
        return player;
    }
    Enemy& make_fighting_rival(engine::Vec3 at) {
        Enemy& rival = make_rival(at);
        rival.object().add_component<Enemy_Fight>();
        return rival;
    }
    /// Holds the stick at DEFLECTION (each axis -1 to 1) from the next frame on.
    void hold_stick(engine::Vec2 deflection) {
        world.system<engine::Input>().set_pointer(STICK_CENTRE + deflection * STICK_RADIUS, true);
    }
    void let_go() { world.system<engine::Input>().set_pointer(STICK_CENTRE, false); }
    engine::Animator& animator_of(Player& player) { return *player.get_component<engine::Animator>(); }
    static void clear(engine::Object& container) {
        for (engine::Object* follower : std::vector<engine::Object*>(container.children())) {
            follower->world().remove(*follower);
        }
    }
    /// Starts the fight of the player's crowd against the rival's, as a touch of their first followers does.
    void touch_crowds() { player_crowd.child(0)->get_component<NPC_Follow>()->Death_Check(*rival_crowd.child(0)); }
    /// Every follower of CONTAINER is out of the fight (or, with WANTED true, in it).
    static bool all_fighting(engine::Object& container, bool wanted) {
        for (engine::Object* follower : container.children()) {
            if (follower->get_component<NPC_Follow>()->Fight_State != wanted) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(SteeringTest, AtRestTheLeaderStaysAndTheFightGoesOn) {
    start_round();
    Player& player = make_fighting_player({0, 0, 0});
    Enemy& rival = make_fighting_rival({3, 0, 0});
    player.Plus10();
    rival.Plus10();
    step(30);
    touch_crowds();
    ASSERT_TRUE(player.Fight_State);
    const engine::Vec3 from = player.object().position();
    const engine::Quat facing = player.object().rotation();
    step(10);
    EXPECT_NEAR(player.object().position().x, from.x, 1e-4f);
    EXPECT_NEAR(player.object().position().z, from.z, 1e-4f);
    EXPECT_FLOAT_EQ(animator_of(player).get_float("Speed"), 0.0f);
    EXPECT_TRUE(player.Fight_State);
    EXPECT_TRUE(player.get_component<Player_Fight>()->Fight_State);
    EXPECT_TRUE(rival.get_component<Enemy_Fight>()->Fight_State);
    // The leader turns only to face its opponents, which the fight step does; without one it keeps still.
    EXPECT_TRUE(player.get_component<Player_Fight>()->transformToFollow || player.object().rotation() == facing);
}

TEST_F(SteeringTest, TheStickSetsSpeedFacingAndPace) {
    start_round();
    Player& player = make_fighting_player();
    step(10);
    struct Case {
        engine::Vec2 stick;
        float speed_parameter;
    };
    const Case cases[] = {{{0.3f, -0.8f}, 0.8f}, {{1.0f, 0.0f}, 1.0f}, {{-0.5f, 0.5f}, 0.5f}, {{0.0f, 0.6f}, 0.6f}};
    for (const Case& c : cases) {
        let_go();
        step(2);
        hold_stick(c.stick);
        step(); // the stick takes the pointer
        const engine::Vec3 from = player.object().position();
        step(30);
        const engine::Vec3 moved = player.object().position() - from;
        const std::string what = "stick (" + std::to_string(c.stick.x) + ", " + std::to_string(c.stick.y) + ")";
        EXPECT_NEAR(animator_of(player).get_float("Speed"), c.speed_parameter, 1e-3f) << what;
        const engine::Vec3 forward = player.object().forward();
        const float length = c.stick.length();
        EXPECT_NEAR(forward.x, c.stick.x / length, 1e-3f) << what;
        EXPECT_NEAR(forward.z, c.stick.y / length, 1e-3f) << what;
        // Half a second at 10 units a second, scaled by the deflection along each axis.
        EXPECT_NEAR(moved.x, 5.0f * c.stick.x, 0.05f) << what;
        EXPECT_NEAR(moved.z, 5.0f * c.stick.y, 0.05f) << what;
    }
}

TEST_F(SteeringTest, SteeringInAFightStandsBothSidesDownAndTheNextTouchFightsAgain) {
    start_round();
    Player& player = make_fighting_player({0, 0, 0});
    Enemy& rival = make_fighting_rival({3, 0, 0});
    auto& fight = *player.get_component<Player_Fight>();
    auto& steering = *player.get_component<JoystickPlayerExample>();
    player.Plus10();
    rival.Plus10();
    step(30);
    touch_crowds();
    step(3); // the leader's fight animation takes over
    ASSERT_TRUE(fight.Fight_State);
    ASSERT_TRUE(animator_of(player).get_bool("Fight"));
    ASSERT_TRUE(all_fighting(player_crowd, true));
    ASSERT_TRUE(all_fighting(rival_crowd, true));
    ASSERT_TRUE(rival.get_component<Patrol>()->Fight_State);

    hold_stick({-1, 0});
    step(2);
    EXPECT_FALSE(player.Fight_State);
    EXPECT_FALSE(fight.Fight_State);
    EXPECT_TRUE(all_fighting(player_crowd, false));
    EXPECT_TRUE(all_fighting(rival_crowd, false));
    EXPECT_FALSE(rival.Fight_State);
    EXPECT_FALSE(rival.get_component<Patrol>()->Fight_State);
    EXPECT_FALSE(rival.get_component<Enemy_Fight>()->Fight_State);
    EXPECT_EQ(steering.Enemy.get(), &rival.object()) << "the rival broken off from is recorded";

    let_go();
    step();
    ASSERT_GT(player_crowd.child_count(), 0u);
    ASSERT_GT(rival_crowd.child_count(), 0u);
    touch_crowds();
    EXPECT_TRUE(player.Fight_State) << "the next contact starts a new fight";
    EXPECT_TRUE(fight.Fight_State);
    EXPECT_TRUE(all_fighting(rival_crowd, true));
}

TEST_F(SteeringTest, BreakingOffFromARivalWithNoCrowdLeftStillStandsItDown) {
    start_round();
    Player& player = make_fighting_player({0, 0, 0});
    Enemy& rival = make_fighting_rival({3, 0, 0});
    auto& fight = *player.get_component<Player_Fight>();
    player.Plus10();
    rival.Plus10();
    step(30);
    touch_crowds();
    clear(rival_crowd);
    step(3);
    ASSERT_EQ(rival_crowd.child_count(), 0u);
    ASSERT_TRUE(fight.Fight_State) << "the leader stays in the fight with the opposing crowd gone";
    // An emptied rival stands itself down at its next refresh, so the break-off finds it standing down.
    EXPECT_FALSE(rival.get_component<Patrol>()->Fight_State);
    EXPECT_FALSE(rival.get_component<Enemy_Fight>()->Fight_State);

    hold_stick({0, 1});
    step(2);
    EXPECT_FALSE(fight.Fight_State);
    EXPECT_TRUE(all_fighting(player_crowd, false));
    EXPECT_FALSE(rival.get_component<Patrol>()->Fight_State);
    EXPECT_FALSE(rival.get_component<Enemy_Fight>()->Fight_State);
    EXPECT_FALSE(rival.Fight_State);
    EXPECT_EQ(player.get_component<JoystickPlayerExample>()->Enemy.get(), &rival.object());
}

TEST_F(SteeringTest, TheEnergyBoostCoversFifteenUnitsASecond) {
    start_round();
    Player& player = make_fighting_player();
    step(10);
    player.Energy_Boost();
    hold_stick({1, 0});
    step();
    const engine::Vec3 from = player.object().position();
    step(60);
    EXPECT_NEAR(player.object().position().x - from.x, 15.0f, 0.05f);
}

} // namespace
