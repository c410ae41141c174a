/*
 * Runs rival leaders in a simulated crowd world and checks how they are named, what they chase,
 * how rewards change their crowd and when their states end. A test starts the round, makes rivals
 * through the fixture, arranges crowd sizes or positions, steps the world so the components act,
 * and then reads their fields. Followers hang under the shared rival_crowd container, so its child
 * count is the truth that Crowd_Size and the round's table are compared with after a step.
 */
#include "../crowd/Crowd_Fixture.h"
#include "crowd/JoystickPlayerExample.h"
#include "crowd/Stray.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Shrinks a crowd from its last child and cannot grow one: a container already at or below the
// wanted size is left alone, so callers add followers first. The world takes one fixed step per
// removal, so going from 10 to 8 runs two.
void set_crowd(engine::World& world, engine::Object& container, int wanted) {
    while (static_cast<int>(container.child_count()) > wanted) {
        world.remove(*container.children().back());
        world.step_fixed();
    }
}

} // namespace

TEST_F(CrowdFixture, ARivalStartsWithFiveFollowersAndAName) {
    start_round();
    Enemy& rival = make_rival({0, 0, 0});
    EXPECT_EQ(rival_crowd.child_count(), 5u);
    EXPECT_TRUE(rival.Name == "Ayşe" || rival.Name == "Kerem");
    for (engine::Object* follower : rival_crowd.children()) {
        EXPECT_EQ(follower->tag(), "Enemy_Stray");
        // Compares addresses: the follower must trail this very rival, not merely some leader.
        EXPECT_EQ(follower->get_component<NPC_Follow>()->Main_Follow.get(), &rival.object());
    }
    step();
    EXPECT_EQ(rival.Crowd_Size, 5);
    EXPECT_EQ(round.Crowd_Sizes[1], 5);
}

// The round's four rivals each draw a name as they are released: no two rows of the board may read alike, as
// long as the list holds enough names; a shorter list still names every rival from it.
TEST_F(CrowdFixture, FourRivalsNeverShareANameWhileTheListLasts) {
    start_round();
    struct Case {
        std::vector<std::string> names;
        size_t distinct; ///< different names among the four
    };
    // With two names for four rivals the expected count is 2, so both names must turn up for every
    // seed; four rivals all called Ayşe would fail.
    const Case cases[] = {
        {{"Ayşe", "Kerem", "Zeynep", "Emre", "Elif"}, 4},
        {{"Ayşe", "Kerem", "Zeynep", "Emre"}, 4},
        {{"Ayşe", "Kerem"}, 2},
    };
    for (const Case& c : cases) {
        names.Player_Names = c.names;
        // Fixed seeds repeat the same draws on each run, and the trace tells which one failed.
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(testing::Message() << c.names.size() << " names, seed " << seed);
            world.random().reseed(seed);
            std::vector<Enemy*> rivals;
            for (int i = 0; i < 4; ++i) {
                rivals.push_back(&make_rival({10.0f * static_cast<float>(i), 0, 0}));
            }
            std::vector<std::string> drawn;
            for (const Enemy* rival : rivals) {
                EXPECT_NE(std::find(c.names.begin(), c.names.end(), rival->Name), c.names.end()) << rival->Name;
                drawn.push_back(rival->Name);
            }
            // std::unique folds only neighbouring equals, so the names are sorted first: Ayşe,
            // Kerem, Ayşe, Kerem would otherwise count as 4 instead of 2.
            std::sort(drawn.begin(), drawn.end());
            EXPECT_EQ(static_cast<size_t>(std::unique(drawn.begin(), drawn.end()) - drawn.begin()), c.distinct);
            // Leaders and followers are taken out separately, because the followers are children
            // of rival_crowd; the next seed then starts with that container empty.
            for (Enemy* rival : rivals) {
                world.remove(rival->object());
            }
            const std::vector<engine::Object*> followers = rival_crowd.children(); // removal edits the list
            for (engine::Object* follower : followers) {
                world.remove(*follower);
            }
            step();
        }
    }
}

// The player's row reads its own name: a rival drawing it would make two rows alike.
TEST_F(CrowdFixture, ARivalNeverDrawsThePlayersName) {
    start_round();
    const Player& player = make_player();
    // With the player's name ruled out a single name is left, so the expected result is exact
    // whatever the seed.
    names.Player_Names = {player.Name, "Ayşe"};
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        world.random().reseed(seed);
        Enemy& rival = make_rival({0, 0, 0});
        EXPECT_EQ(rival.Name, "Ayşe");
        world.remove(rival.object());
        step();
    }
}

// A chase needs a strictly larger crowd and a distance of at most twenty; the cases sit on both
// sides of each limit.
TEST_F(CrowdFixture, ARivalChasesOnlyAWeakerPlayerWithinTwentyUnits) {
    start_round();
    Player& player = make_player({0, 0, 0});
    Enemy& rival = make_rival({15, 0, 0});
    Patrol* patrol = rival.get_component<Patrol>();
    struct Case {
        int rival_followers, player_followers;
        float distance;
        bool chases;
    };
    // Equal crowds (8 vs 8) give no chase and one follower more does; a distance of exactly 20
    // still counts, while 20.5 does not.
    const Case cases[] = {{8, 8, 15, false}, {9, 8, 15, true}, {9, 8, 20, true}, {9, 8, 20.5f, false}};
    for (const Case& c : cases) {
        // Overfills the crowd so that set_crowd has something to trim: the starting 5 become 15
        // and are cut to 8, then 8 become 18 and are cut to 9.
        rival.Plus10();
        step();
        set_crowd(world, rival_crowd, c.rival_followers);
        set_crowd(world, player_crowd, 0);
        // The player's crowd was just emptied, and the loop relies on each call adding a single
        // follower.
        for (int i = 0; i < c.player_followers; ++i) {
            player.Gorvu_x2(2);
        }
        // No ground here: the leader's gravity must not add height to the distance.
        player.get_component<JoystickPlayerExample>()->set_enabled(false);
        player.object().set_position({0, 0, 0});
        rival.object().set_position({c.distance, 0, 0});
        // Cleared so that a true can come only from the coming step; otherwise the last case would
        // inherit the chase of the one before.
        patrol->Follow_State = false;
        step();
        EXPECT_EQ(patrol->Follow_State, c.chases)
            << c.rival_followers << " vs " << c.player_followers << " at " << c.distance;
    }
}

TEST_F(CrowdFixture, AnIdleRivalGoesForTheNearestStrayWithinItsRange) {
    start_round();
    Player& player = make_player({-80, 0, 0});
    player.get_component<JoystickPlayerExample>()->set_enabled(false);
    Enemy& rival = make_rival({0, 0, 0});
    Patrol& patrol = *rival.get_component<Patrol>();
    patrol.Chase_Range = 0.0f; // the player plays no part here
    patrol.Stray_Range = 20.0f;
    const auto make_stray = [&](engine::Vec3 at) -> engine::Object& {
        engine::Object& stray = world.create_object("Stray");
        stray.set_position(at);
        stray.add_component<Stray>();
        return stray;
    };
    make_stray({30, 0, 0}); // beyond the range: never chosen
    engine::Object& farther = make_stray({15, 0, 0});
    // Off the axis on purpose: the distance is the root of 36 + 64, so 10, which beats the 15 of
    // the farther stray.
    engine::Object& nearest = make_stray({6, 0, 8});
    step();
    EXPECT_EQ(patrol.agent->destination(), nearest.position());

    world.remove(nearest); // recruited by someone else: the next nearest within range is next
    step();
    EXPECT_EQ(patrol.agent->destination(), farther.position());

    world.remove(farther);
    // Waiting two look intervals gives the rival time to search again with nothing but the stray
    // at 30 left.
    seconds(Patrol::STRAY_LOOK_SECONDS * 2.0);
    EXPECT_NE(patrol.agent->destination().x, 30.0f) << "the stray beyond the range is left alone";
}

TEST_F(CrowdFixture, RivalRewards) {
    start_round();
    Enemy& rival = make_rival({0, 0, 0});
    struct Case {
        const char* name;
        int before;
        void (*reward)(Enemy&);
        int after;
    };
    // The x2 results match adding half the crowd in whole numbers: 1 / 2 adds 0, and 5 / 2 adds 2
    // to make 7.
    const Case cases[] = {
        {"pit x2 of 1 adds none", 1, [](Enemy& e) { e.Gorvu_x2(); }, 1},
        {"pit x2 of 5 adds two", 5, [](Enemy& e) { e.Gorvu_x2(); }, 7},
        {"pit x4 of 2 makes eight", 2, [](Enemy& e) { e.Gorvu_x4(); }, 8},
        {"plus ten", 0, [](Enemy& e) { e.Plus10(); }, 10},
    };
    for (const Case& c : cases) {
        rival.Plus10();
        step();
        set_crowd(world, rival_crowd, c.before);
        step();
        c.reward(rival);
        // The new followers are counted as soon as the reward returns, while Crowd_Size and slot 1
        // of the round's table are read after another step.
        EXPECT_EQ(static_cast<int>(rival_crowd.child_count()), c.after) << c.name;
        step();
        EXPECT_EQ(rival.Crowd_Size, c.after) << c.name;
        EXPECT_EQ(round.Crowd_Sizes[1], c.after) << c.name;
        EXPECT_EQ(rival_crowd.children().back()->tag(), "Enemy_Stray") << c.name;
    }
}

TEST_F(CrowdFixture, ARivalWhoseCrowdEmptiesStopsFighting) {
    start_round();
    Enemy& rival = make_rival({0, 0, 0});
    Patrol* patrol = rival.get_component<Patrol>();
    // Both flags are set by hand without staging a fight, so it is the empty crowd alone that must
    // clear them, on the leader and on its patrol.
    rival.Fight_State = true;
    patrol->Fight_State = true;
    set_crowd(world, rival_crowd, 0);
    step();
    EXPECT_FALSE(rival.Fight_State);
    EXPECT_FALSE(patrol->Fight_State);
}

TEST_F(CrowdFixture, RivalEnergyBoostsEndTwoSecondsAfterTheFirstAtTheAuthoredSpeeds) {
    start_round();
    Enemy& rival = make_rival({0, 0, 0});
    // Two unequal speeds, both different from the boosted 15, show that leader and followers each
    // get their own value back.
    rival.Leader_Speed = 9.0f;
    rival.Follower_Speed = 11.0f;
    step();
    auto* leader_agent = rival.get_component<engine::NavAgent>();
    auto* follower_agent = rival_crowd.child(0)->get_component<engine::NavAgent>();
    rival.Energy_Boost();
    EXPECT_EQ(leader_agent->speed, 15.0f);
    EXPECT_EQ(follower_agent->speed, 15.0f);
    seconds(1.0);
    rival.Energy_Boost();
    // This is 2.05 seconds after the first boost but 1.05 after the second. Had the second
    // restarted the timer, both speeds would still be 15 here.
    seconds(1.05);
    EXPECT_EQ(leader_agent->speed, 9.0f) << "back to the round's own speed, whatever it was authored";
    EXPECT_EQ(follower_agent->speed, 11.0f);
}
