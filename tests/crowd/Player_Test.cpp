/*
 * Checks what the player's rewards do to its crowd. Each test starts a round, makes a leader,
 * calls a reward directly and then steps the world, because the label, the round's table and the
 * removal of followers are read only after a step. The crowd is read in two ways: as the children
 * of player_crowd and as the player's own Crowd_Size. The last test turns from numbers to time and
 * follows two overlapping speed boosts.
 */
#include "Crowd_Fixture.h"
#include "crowd/JoystickPlayerExample.h"
#include "platform/ui/TextLabel.h"

TEST_F(CrowdFixture, TheLabelShowsTheCrowdPlusOneAndTheTableTheCrowd) {
    start_round();
    Player& player = make_player();
    engine::Object& label_template = world.create_template("Size_Text");
    label_template.add_component<engine::TextLabel>();
    player.Size_Text = world.instantiate(label_template, &player.object()).get_component<engine::TextLabel>();
    step();
    EXPECT_EQ(player.Size_Text->text, "1") << "an empty crowd: the leader counts himself";
    // The table leaves the leader out, so after Plus10 it holds 10 while the label reads 10 + 1 =
    // 11.
    EXPECT_EQ(round.Crowd_Sizes[0], 0);
    player.Plus10();
    step();
    EXPECT_EQ(player.Size_Text->text, "11");
    EXPECT_EQ(round.Crowd_Sizes[0], 10);
    EXPECT_EQ(player.Crowd_Size, 10);
}

TEST_F(CrowdFixture, RewardsCreateAndRemoveTheRightNumberOfFollowers) {
    start_round();
    Player& player = make_player();
    struct Case {
        const char* name;
        int before;
        void (*reward)(Player&);
        int after;
    };
    // Halves round down: 5 / 2 keeps 2, and the x2 pit adds half of its argument, so 7 gains 3 and
    // ends at 10. The x4 pit adds three times the crowd: 4 + 12 = 16.
    const Case cases[] = {
        {"half of 1 keeps none", 1, [](Player& p) { p.Half(); }, 0},
        {"half of 5 keeps two", 5, [](Player& p) { p.Half(); }, 2},
        {"pit x2 of 1 adds none", 1, [](Player& p) { p.Gorvu_x2(p.Crowd_Size); }, 1},
        {"pit x2 of 7 adds three", 7, [](Player& p) { p.Gorvu_x2(p.Crowd_Size); }, 10},
        {"pit x4 of 4 makes sixteen", 4, [](Player& p) { p.Gorvu_x4(); }, 16},
        {"pit x4 of none adds none", 0, [](Player& p) { p.Gorvu_x4(); }, 0},
        {"plus ten", 3, [](Player& p) { p.Plus10(); }, 13},
    };
    for (const Case& c : cases) {
        // The loop walks a copy of the child list, so removals cannot disturb it.
        for (engine::Object* follower : std::vector<engine::Object*>(player_crowd.children())) {
            world.remove(*follower);
        }
        step();
        // Gorvu_x2(2) adds 2 / 2 = 1 follower, so this builds a crowd of exactly c.before.
        for (int i = 0; i < c.before; ++i) {
            player.Gorvu_x2(2);
        }
        step();
        ASSERT_EQ(player.Crowd_Size, c.before) << c.name;
        c.reward(player);
        step();
        EXPECT_EQ(static_cast<int>(player_crowd.child_count()), c.after) << c.name;
        EXPECT_EQ(player.Crowd_Size, c.after) << c.name;
    }
}

TEST_F(CrowdFixture, HalvingRemovesTheLaterJoinedHalf) {
    start_round();
    Player& player = make_player();
    player.Gorvu_x4(); // nothing yet
    for (int i = 0; i < 5; ++i) {
        player.Gorvu_x2(2);
    }
    step();
    // Taken while all five still exist; a Ref turns false once its object is gone.
    engine::Ref<engine::Object> first = player_crowd.child(0);
    engine::Ref<engine::Object> second = player_crowd.child(1);
    engine::Ref<engine::Object> third = player_crowd.child(2);
    player.Half();
    // The count drops at once, while the objects are looked at after the next step.
    EXPECT_EQ(player.Crowd_Size, 2);
    step();
    EXPECT_TRUE(first && second);
    EXPECT_FALSE(third);
}

TEST_F(CrowdFixture, NewFollowersFollowTheLeaderFromItsPlace) {
    start_round();
    Player& player = make_player({3, 0, 4});
    player.Plus10();
    step();
    ASSERT_EQ(player_crowd.child_count(), 10u);
    for (engine::Object* follower : player_crowd.children()) {
        const NPC_Follow* follow = follower->get_component<NPC_Follow>();
        EXPECT_EQ(follow->transformToFollow.get(), &player.object());
        EXPECT_EQ(follow->Main_Follow.get(), &player.object());
        EXPECT_TRUE(follow->Follow_State);
        EXPECT_EQ(follower->tag(), "Player_Stray");
    }
    EXPECT_EQ(player_crowd.child(0)->position(), (engine::Vec3{3, 0, 4}));
}

TEST_F(CrowdFixture, TwoEnergyBoostsASecondApartEndTwoSecondsAfterTheFirstAtTheAuthoredSpeed) {
    start_round();
    Player& player = make_player();
    player.Follower_Speed = 13.0f;
    engine::Object& trail = give_trail(player);
    player.Plus10();
    step();
    auto* steering = player.get_component<JoystickPlayerExample>();
    auto* agent = player_crowd.child(0)->get_component<engine::NavAgent>();
    player.Energy_Boost();
    EXPECT_TRUE(trail.active_self());
    EXPECT_EQ(steering->speed, 15.0f);
    EXPECT_EQ(agent->speed, 20.0f);
    seconds(1.0);
    player.Energy_Boost();
    // Now 2.05 s after the first boost and 1.05 s after the second: past the first stop, but
    // before two seconds of the second are up.
    seconds(1.05);
    EXPECT_FALSE(trail.active_self()) << "the first stop ends both boosts";
    EXPECT_EQ(steering->speed, 10.0f);
    EXPECT_EQ(agent->speed, 13.0f) << "back to the round's own follower speed";
}
