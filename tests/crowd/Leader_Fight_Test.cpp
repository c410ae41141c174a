/*
 * Exercises the fight from several sides: the leader's targeting and punches, a pit that swallows
 * followers, the kill counter's label and the fight button's click effect. The tests build their
 * scene by hand, set flags or positions directly, then step the world or call the component's
 * method. Results are read from what remains in the world: live references, child counts,
 * particles, sounds and label texts.
 */
#include "Fight_Fixture.h"
#include "crowd/Fight_Button.h"
#include "crowd/Kill.h"
#include "crowd/Pit.h"
#include "platform/ui/TextLabel.h"

TEST_F(FightFixture, ThePlayersLeaderFacesAndPunchesFollowersWhereverTheyStand) {
    with_sounds();
    start_round();
    Player& player = fighting_player({0, 0, 0}, 0);
    fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 2);
    auto& fight = *player.object().get_component<Player_Fight>();
    // The fight is put in place by hand: the leader's own flag, the crowd it fights and the
    // player's flag. Stop_Fight must later clear both flags.
    fight.Fight_State = true;
    fight.parent_Enemy = rival_crowd;
    player.Fight_State = true;

    step();
    engine::Object* target = fight.transformToFollow.get();
    ASSERT_NE(target, nullptr) << "a new target from the opposing crowd";
    EXPECT_EQ(target->parent(), &rival_crowd);
    const engine::Vec3 facing = player.object().forward();
    // Both vectors have unit length, so their dot product is the cosine of the angle between them;
    // above 0.99 means within about 8 degrees.
    const engine::Vec3 towards = (target->position() - player.object().position()).normalized();
    EXPECT_GT(facing.dot(towards), 0.99f) << "it faces its target";

    // The reference turns false once the object is gone, whereas the raw target pointer would
    // dangle after the punch.
    engine::Ref<engine::Object> aimed = *target;
    const size_t sounds = sounds_playing();
    fight.Sparkle_It(); // some 70 units away
    EXPECT_FALSE(aimed);
    EXPECT_EQ(count("Punch_Particle"), 1u);
    EXPECT_EQ(sounds_playing(), sounds + 1);

    // The container is a valid object but not a follower, so the particle count must stay at 1
    // from the first punch.
    fight.transformToFollow = rival_crowd; // no follower: nothing
    fight.Sparkle_It();
    EXPECT_EQ(count("Punch_Particle"), 1u);

    fight.Stop_Fight();
    EXPECT_FALSE(fight.Fight_State);
    EXPECT_FALSE(player.Fight_State);
    EXPECT_EQ(player.object().get_component<engine::Animator>()->current_state_name(), "Idle");
}

TEST_F(FightFixture, APitTakesOnlyThePlayersFollowers) {
    start_round();
    fighting_player({50, 0, 50}, 1);
    fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 1);
    engine::Object& pit = world.create_object("Pit");
    pit.set_position({0, 0, 0});
    engine::Object& bottom = world.create_object("Bottom", &pit);
    bottom.set_local_position({0, -3, 0});
    // With a radius of 1.5 around the origin, both followers, placed at x = 1 and x = -1, are
    // inside the trigger.
    pit.add_component<engine::SphereCollider>(engine::SphereColliderDesc{.radius = 1.5f, .is_trigger = true});
    pit.add_component<Pit>();

    engine::Object& mine = *player_crowd.child(0);
    engine::Object& theirs = *rival_crowd.child(0);
    engine::Ref<engine::Object> mine_ref = mine;
    mine.set_position({1, 0, 0});
    theirs.set_position({-1, 0, 0}); // in the pit too, but out of the player follower's reach
    step();
    EXPECT_FALSE(mine.get_component<NPC_Follow>()->enabled()) << "it stops following";
    EXPECT_EQ(mine.get_component<engine::Animator>()->current_state_name(), "JumpingDown");
    // Together with the step above this stays just short of one second; the 0.2 seconds further
    // down carry the fall past it.
    seconds(0.9);
    ASSERT_TRUE(mine_ref) << "still falling";
    EXPECT_LT(mine.position().y, 0.0f);
    EXPECT_LT(mine.local_scale().x, 1.0f);
    seconds(0.2);
    EXPECT_FALSE(mine_ref) << "gone a second after it fell in";
    EXPECT_EQ(rival_crowd.child_count(), 1u);
    EXPECT_TRUE(theirs.get_component<NPC_Follow>()->enabled());
}

TEST_F(FightFixture, TheKillLabelStartsFromNothingAndShowsTheStoredCount) {
    // The leftover 3 must be reset when the label starts; otherwise the increase below would give
    // 4 instead of 1.
    state::Set(world.settings(), state::Keys::Kill_Point, 3); // left by an earlier round
    engine::Object& label_object = world.create_object("Kill_Text");
    auto& label = label_object.add_component<engine::TextLabel>();
    // A placeholder that differs from "0", so the first check proves that the label was written.
    label.text = "?";
    auto& kill = world.create_object("Kill").add_component<Kill>();
    kill.Kill_Text = label;
    step();
    EXPECT_EQ(label.text, "0");
    state::Increase(world.settings(), state::Keys::Kill_Point);
    step();
    EXPECT_EQ(kill.Kill_Number, 1);
    EXPECT_EQ(label.text, "1");
}

TEST_F(FightFixture, TheFightButtonsClickEffectGoesBehindItsSiblings) {
    engine::Object& panel = world.create_object("Panel");
    panel.set_position({5, 5, 0});
    world.create_object("Before", &panel);
    engine::Object& button = world.create_object("Fight_Button", &panel);
    engine::Object& effect = world.create_template("Click_Effect");
    // Panel and template both sit away from the origin, so neither offset may survive: a local
    // zero under the panel would read (5, 5, 0) in the world.
    effect.set_position({3, 3, 0});
    button.add_component<Fight_Button>().Click_Effect = effect;
    button.get_component<Fight_Button>()->Click_It();
    // The sibling, the button and the new effect make three; the effect has to be child 0, ahead
    // of the two that were there first.
    ASSERT_EQ(panel.child_count(), 3u);
    engine::Object& made = *panel.child(0);
    EXPECT_EQ(made.name, "Click_Effect");
    EXPECT_LT(made.position().length(), 1e-5f);
}
