// What the autopilot does with its finger around fights: it lets go of the stick in a fight its crowd
// holds (steering would break it off), steers out of one it is losing, walks towards a weaker rival and
// stands still once it is among that rival's followers, so that the crowds meet with the stick let go.
#include "autopilot/Autopilot.h"
#include "crowd/Crowd_Fixture.h"
#include "crowd/Player_Fight.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VariableJoystick.h"

#include <optional>

namespace {

class AutopilotTest : public CrowdFixture {
  protected:
    Autopilot autopilot{7};
    engine::VariableJoystick& joystick = make_joystick();

    // The round's floating stick over the lower part of a reference-sized screen.
    engine::VariableJoystick& make_joystick() {
        world.system<engine::RenderSystem>().screen = {.width = 1080, .height = 1920};
        return Add_Round_Joystick(world);
    }
    /// Takes away every follower (rivals start with some of their own).
    void clear_crowds() {
        for (engine::Object* container : {&player_crowd, &rival_crowd}) {
            for (engine::Object* follower : std::vector<engine::Object*>(container->children())) {
                world.remove(*follower);
            }
        }
        step();
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            autopilot.feed(world);
            world.step_fixed();
        }
    }
    static void grow(Player& player, int tens) {
        for (int i = 0; i < tens; ++i) {
            player.Plus10();
        }
    }
    static void grow(Enemy& rival, int tens) {
        for (int i = 0; i < tens; ++i) {
            rival.Plus10();
        }
    }
};

TEST_F(AutopilotTest, InAFightItHoldsStillWhileWinningAndSteersAwayWhenLosing) {
    struct Case {
        const char* what;
        int our_tens, their_tens;
        bool holds_stick;
    };
    const Case cases[] = {
        {"holding its own: the stick is let go", 3, 1, false},
        {"as many on each side: still holding", 2, 2, false},
        {"fewer than the rival: out of the fight", 1, 3, true},
    };
    start_round();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& player = make_player({0, 0, 0});
        auto& fight = player.object().add_component<Player_Fight>();
        Enemy& rival = make_rival({6, 0, 0});
        clear_crowds();
        grow(player, c.our_tens);
        grow(rival, c.their_tens);
        step();
        player.Fight_State = true;
        fight.Fight_State = true;
        fight.parent_Enemy = rival_crowd;
        fight.Enemy = rival.object();
        play(4);
        EXPECT_EQ(joystick.touched(), c.holds_stick);
        if (c.holds_stick) {
            EXPECT_LT(joystick.horizontal(), -0.5f) << "away from the rival, which stands east";
        }
        world.remove(player.object());
        world.remove(rival.object());
        play(2);
    }
}

TEST_F(AutopilotTest, ItWalksToAWeakerRivalAndStandsAmongItsFollowers) {
    start_round();
    Player& player = make_player({0, 0, 0});
    player.object().add_component<Player_Fight>();
    Enemy& rival = make_rival({12, 0, 0});
    clear_crowds();
    grow(player, 3);
    grow(rival, 1);
    rival.get_component<Patrol>()->set_enabled(false); // it waits where it is
    step();
    play(4);
    EXPECT_TRUE(joystick.touched());
    EXPECT_GT(joystick.horizontal(), 0.5f) << "towards the weaker rival, east";

    // Among the rival's followers: it stands and lets the crowds touch.
    player.object().set_position(rival_crowd.child(0)->position() - engine::Vec3{0.5f, 0, 0});
    play(3);
    EXPECT_FALSE(joystick.touched());
}

} // namespace
