/*
 * Checks how followers in the player's crowd keep their distance, turn and pick whom to follow.
 * Each test starts a round, makes a player, fills the crowd and takes one step before it reads a
 * follower's components. State is then changed by hand, and a further step lets the follower
 * react.
 */
#include "Crowd_Fixture.h"

TEST_F(CrowdFixture, StoppingDistanceGrowsByOneForEveryTenPlaces) {
    start_round();
    Player& player = make_player();
    for (int i = 0; i < 3; ++i) {
        player.Plus10();
    }
    player.Gorvu_x2(2);
    step();
    // Places below 10 expect 1.5; from 10 on the distance is the place divided by ten, rounded
    // down, so 19 gives 1 and 20 gives 2.
    const struct {
        size_t place;
        float stopping;
    } cases[] = {{0, 1.5f}, {9, 1.5f}, {10, 1.0f}, {19, 1.0f}, {20, 2.0f}, {29, 2.0f}, {30, 3.0f}};
    for (const auto& c : cases) {
        const engine::Object* follower = player_crowd.child(c.place);
        EXPECT_FLOAT_EQ(follower->get_component<engine::NavAgent>()->stopping_distance, c.stopping) << c.place;
        EXPECT_FLOAT_EQ(follower->get_component<NPC_Follow>()->Main_distance, c.stopping) << c.place;
    }
}

TEST_F(CrowdFixture, AFollowerThatMayNotFollowTurnsButNeitherWalksNorChangesSpeed) {
    start_round();
    Player& player = make_player({10, 0, 0});
    player.Gorvu_x2(2);
    step();
    engine::Object& follower = *player_crowd.child(0);
    follower.set_position({0, 0, 0});
    auto* follow = follower.get_component<NPC_Follow>();
    follow->Follow_State = false;
    auto* animator = follower.get_component<engine::Animator>();
    // A marker value: if the next step wrote the speed, 0.25 would be replaced.
    animator->set_float("Speed", 0.25f);
    step();
    // The leader is at x = 10 and the follower at the origin, so facing it means forward is +x.
    EXPECT_NEAR(follower.forward().x, 1.0f, 1e-3f) << "it faces the distant leader";
    EXPECT_FLOAT_EQ(animator->get_float("Speed"), 0.25f);
    EXPECT_FALSE(follower.get_component<engine::NavAgent>()->has_path());
}

TEST_F(CrowdFixture, LostTargetsAreReplacedByTheLeaderOrTheOpposingCrowd) {
    start_round();
    Player& player = make_player();
    player.Gorvu_x2(2);
    engine::Object& opponent = world.create_object("Opponent", &rival_crowd);
    step();
    auto* follow = player_crowd.child(0)->get_component<NPC_Follow>();

    follow->transformToFollow = opponent;
    // Removing the target empties the follower's reference, which the next step has to fill again.
    world.remove(opponent);
    step();
    EXPECT_EQ(follow->transformToFollow.get(), &player.object()) << "marching: back to its leader";

    follow->Fight_State = true;
    follow->parent_Enemy = rival_crowd;
    engine::Object& foe = world.create_object("Foe", &rival_crowd);
    follow->transformToFollow = foe;
    // The opponent went earlier, so this leaves the rival crowd without children and only the
    // container to aim at.
    world.remove(foe);
    step();
    EXPECT_EQ(follow->transformToFollow.get(), &rival_crowd) << "fighting an emptied crowd: its container";

    // No step follows, so this call itself must clear the fight and restore the leader as target.
    follow->Stop_This();
    EXPECT_FALSE(follow->Fight_State);
    EXPECT_EQ(follow->transformToFollow.get(), &player.object());
    EXPECT_FALSE(follow->parent_Enemy);
}
