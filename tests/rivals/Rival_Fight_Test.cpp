#include "../crowd/Fight_Fixture.h"
#include "crowd/Crowd_Limit.h"
#include "crowd/JoystickPlayerExample.h"
#include "crowd/Stray.h"

namespace {

/// Asks for a death twice in its first update, as two touches of one frame would.
template <class Dying> class Asks_Twice : public engine::ComponentBase<Asks_Twice<Dying>> {
  public:
    ENGINE_COMPONENT(Asks_Twice)
    engine::Ref<Dying> dying;
    bool asked = false;
    void update() override {
        if (!asked) {
            asked = true;
            dying->Death();
            dying->Death();
        }
    }
};

} // namespace

TEST_F(FightFixture, TheRivalLeadersPunchReachesTenUnits) {
    start_round();
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 0);
    fighting_player({60, 0, 60}, 3);
    auto& fight = *rival.object().get_component<Enemy_Fight>();
    fight.parent_Enemy = player_crowd;
    struct Case {
        float distance;
        bool removed;
    };
    for (const Case c : {Case{10.5f, false}, Case{10.0f, true}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.distance);
        engine::Object& target = *player_crowd.child(0);
        target.set_position({c.distance, 0, 0});
        engine::Ref<engine::Object> aimed = target;
        fight.transformToFollow = target;
        fight.Sparkle_It();
        EXPECT_EQ(!aimed, c.removed);
    }
    // A target that is no follower is left alone, wherever it stands.
    fight.transformToFollow = rival_crowd;
    fight.Sparkle_It();
    EXPECT_EQ(fight.transformToFollow.get(), &rival_crowd);
}

TEST_F(FightFixture, TheRivalLeaderFindsItsNextOpponentAndStopsWhenNoneIsLeft) {
    start_round();
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 0);
    fighting_player({60, 0, 60}, 2);
    auto& fight = *rival.object().get_component<Enemy_Fight>();
    const auto* patrol = rival.object().get_component<Patrol>();
    fight.Fight_State = true;
    fight.parent_Enemy = player_crowd;

    // The punch of a leader whose target went picks the next one, and its steering walks there.
    fight.Sparkle_It();
    ASSERT_NE(fight.transformToFollow.get(), nullptr);
    EXPECT_EQ(fight.transformToFollow.get()->parent(), &player_crowd);
    EXPECT_EQ(patrol->transformToFollow.get(), fight.transformToFollow.get());

    // The fight step does the same, and ends the fight once the opposing crowd is empty.
    set_crowd(player_crowd, *world.find_with_tag("Player"), 0, "Player_Stray");
    step();
    EXPECT_FALSE(fight.Fight_State);
}

namespace {

struct Contact_Case {
    const char* name;
    const char* toucher; // "player", "player follower", "other follower", "other leader"
    int rival_followers;
    int player_followers;
    int other_type; // the character of the other rival (the rival touched is character 1; the registry has 0 and 1)
    bool rival_removed;
    bool player_removed;
    std::vector<std::string> popups;
    int gains;                  // 0 nobody, 1 the player, 2 the other rival, 3 the rival touched
    float overrun_share = 0.0f; // every leader's: a crowd this small against the toucher's leaves it to fall
};

class LeaderContacts : public FightFixture, public ::testing::WithParamInterface<Contact_Case> {};

} // namespace

// What touches a rival leader, through physics.
TEST_P(LeaderContacts, Outcome) {
    const Contact_Case& c = GetParam();
    start_round();
    Player& player = fighting_player({60, 0, -60}, c.player_followers);
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, c.rival_followers);
    Enemy& other = fighting_rival({40, 0, 40}, rival_crowd_2, 2, c.other_type, 2);
    round.Showdown = true; // where an overrun counts
    player.get_component<Player_Collision>()->Overrun_Share = c.overrun_share;
    rival.get_component<Enemy_Collision>()->Overrun_Share = c.overrun_share;
    other.get_component<Enemy_Collision>()->Overrun_Share = c.overrun_share;
    // Each crowd stands apart, far from everything, until one of them is moved in.
    for (engine::Object* member : rival_crowd.children()) {
        member->set_position({-40, 0, 40});
    }
    for (engine::Object* member : rival_crowd_2.children()) {
        member->set_position({-40, 0, -40});
    }
    const std::string toucher = c.toucher;
    engine::Object& moving = toucher == "player"            ? player.object()
                             : toucher == "player follower" ? *player_crowd.child(0)
                             : toucher == "other follower"  ? *rival_crowd_2.child(0)
                                                            : other.object();
    engine::Ref<engine::Object> rival_ref = rival.object();
    engine::Ref<engine::Object> player_ref = player.object();
    const size_t sizes[] = {player_crowd.child_count(), rival_crowd_2.child_count(), rival_crowd.child_count()};
    moving.set_position({0.3f, 0, 0});
    step();

    EXPECT_EQ(!rival_ref, c.rival_removed);
    EXPECT_EQ(!player_ref, c.player_removed);
    EXPECT_EQ(panels.Eliminated_Popups, c.popups);
    EXPECT_EQ(count("Death_Particle"), c.rival_removed || c.player_removed ? 1u : 0u) << "one death, one effect";
    if (const engine::Object* effect = first_copy("Death_Particle")) {
        EXPECT_NEAR(effect->position().y, 2.0f, 0.05f) << "two units above the one who died";
    }
    EXPECT_EQ(stored(state::Keys::Kill_Point), c.rival_removed && c.gains == 1 ? 1 : 0);
    // The winner takes ten followers and what is left of the beaten crowd, which ends empty.
    const int left = c.rival_removed ? c.rival_followers : c.player_removed ? c.player_followers : 0;
    const int beaten = c.rival_removed ? 3 : c.player_removed ? 1 : 0;
    const size_t grown[] = {player_crowd.child_count(), rival_crowd_2.child_count(), rival_crowd.child_count()};
    for (int crowd = 0; crowd < 3; ++crowd) {
        const int expected = c.gains == crowd + 1 ? 10 + left : beaten == crowd + 1 ? -left : 0;
        EXPECT_EQ(static_cast<int>(grown[crowd]) - static_cast<int>(sizes[crowd]), expected) << "crowd " << crowd;
    }
    if (toucher == "player" && !c.player_removed && !c.rival_removed) {
        EXPECT_LT(engine::distance(rival.object().get_component<engine::NavAgent>()->destination(), moving.position()),
                  1.0f)
            << "the rival turns towards the player";
    }
    if (c.player_removed) {
        EXPECT_EQ(round.Game_State, "Fail");
        seconds(2.1);
        EXPECT_TRUE(panels.Round_Failed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rivals, LeaderContacts,
    ::testing::Values(
        Contact_Case{"AnOpposingRivalsFollowerFinishesAnEmptiedRival", "other follower", 0, 1, 0, true, false, {}, 2},
        Contact_Case{"APlayerFollowerFinishesAnEmptiedRival", "player follower", 0, 1, 0, true, false, {"Positive"}, 1},
        Contact_Case{"APlayerFollowerSparesARivalWithAFollower", "player follower", 1, 1, 0, false, false, {}, 0},
        Contact_Case{"ARivalLeaderFinishesAnEmptiedRival", "other leader", 0, 1, 0, true, false, {}, 2},
        Contact_Case{"RivalsOfOneCharacterIgnoreEachOthersLeaders", "other leader", 0, 1, 1, false, false, {}, 0},
        Contact_Case{"ThePlayerWithFollowersIsOnlyTurnedTowards", "player", 1, 2, 0, false, false, {}, 0},
        Contact_Case{"ThePlayerWithoutFollowersIsEliminated", "player", 1, 0, 0, false, true, {"Negative"}, 3},
        Contact_Case{"ThePlayersBodyFinishesAnEmptiedRival", "player", 0, 2, 0, true, false, {"Positive"}, 1},
        // A crowd at most the overrun share of the toucher's is beaten: its leader falls as an empty one does.
        Contact_Case{
            "APlayerFollowerFinishesAnOverrunRival", "player follower", 2, 8, 0, true, false, {"Positive"}, 1, 0.25f},
        Contact_Case{
            "APlayerFollowerSparesARivalAboveTheShare", "player follower", 3, 8, 0, false, false, {}, 0, 0.25f},
        Contact_Case{
            "AnOpposingRivalsFollowerFinishesAnOverrunRival", "other follower", 1, 1, 0, true, false, {}, 2, 0.5f},
        Contact_Case{"ARivalLeaderFinishesAnOverrunRival", "other leader", 1, 1, 0, true, false, {}, 2, 0.5f},
        Contact_Case{
            "TheOverrunPlayerIsEliminatedByTheRivalLeader", "player", 8, 2, 0, false, true, {"Negative"}, 3, 0.25f},
        Contact_Case{"ThePlayersBodyFinishesAnOverrunRival", "player", 1, 8, 0, true, false, {"Positive"}, 1, 0.25f},
        Contact_Case{"WithoutAShareOnlyAnEmptyCrowdIsBeaten", "player follower", 1, 8, 0, false, false, {}, 0, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FightFixture, TwoDeathRequestsInOneFrameDieOnce) {
    start_round();
    Player& player = fighting_player({60, 0, -60}, 0);
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 0);
    auto& asker = world.create_object("Asker").add_component<Asks_Twice<Enemy_Collision>>();
    asker.dying = *rival.object().get_component<Enemy_Collision>();
    auto& player_asker = world.create_object("Player_Asker").add_component<Asks_Twice<Player_Collision>>();
    player_asker.dying = *player.object().get_component<Player_Collision>();
    engine::Ref<engine::Object> rival_ref = rival.object();
    engine::Ref<engine::Object> player_ref = player.object();
    step();
    EXPECT_FALSE(rival_ref);
    EXPECT_FALSE(player_ref);
    EXPECT_EQ(count("Death_Particle"), 2u) << "one for each";
    EXPECT_EQ(panels.Eliminated_Popups, std::vector<std::string>{"Negative"});
    EXPECT_EQ(panels.Fail_Started, 1);
    EXPECT_EQ(stored(state::Keys::Finish_State), 1);
}

// A rival fighting another rival's crowd has its own Enemy.Fight_State set; one fighting the player's crowd
// only has its patrol and fight parts set. Either way an emptied crowd ends the fight, or the leader would
// stand for the rest of the round steering at opponents that are gone.
class EmptiedRival : public FightFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptiedRival, StopsItsOwnFightToo) {
    {
        const bool against_a_rival = GetParam();
        start_round();
        Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 2);
        fighting_player({60, 0, 60}, 2);
        auto& fight = *rival.object().get_component<Enemy_Fight>();
        auto& patrol = *rival.object().get_component<Patrol>();
        rival.Fight_State = against_a_rival;
        patrol.Fight_State = true;
        fight.Fight_State = true;
        fight.parent_Enemy = player_crowd; // an opposing crowd that still has followers
        fight.transformToFollow = *player_crowd.child(0);
        set_crowd(rival_crowd, rival.object(), 0, "Enemy_Stray");
        EXPECT_FALSE(rival.Fight_State);
        EXPECT_FALSE(patrol.Fight_State) << "it would steer at the fight for good";
        EXPECT_FALSE(fight.Fight_State) << "it would go on punching the player's crowd";
        EXPECT_EQ(rival.object().get_component<engine::Animator>()->current_state_name(), "Idle");
    }
}
INSTANTIATE_TEST_SUITE_P(FightingARivalOrThePlayer, EmptiedRival, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AgainstARival" : "AgainstThePlayer"; });

// Rivals thin each other out: an idle rival goes after a rival leader whose crowd it outnumbers by its hunt
// margin within its hunt range, before any stray; a rival it does not outnumber, or one too far, is left.
TEST_F(FightFixture, AnIdleRivalHuntsARivalItOutnumbersWithinItsRange) {
    start_round();
    fighting_player({-80, 0, -80}, 1);
    Enemy& hunter = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 10);
    Enemy& prey = fighting_rival({15, 0, 0}, rival_crowd_2, 2, 0, 6);
    Patrol& patrol = *hunter.get_component<Patrol>();
    patrol.Chase_Range = 0.0f; // the player plays no part here
    patrol.Hunt_Range = 20.0f;
    patrol.Hunt_Margin = 1.5f;
    patrol.Stray_Range = 40.0f;
    engine::Object& stray = world.create_object("Stray");
    stray.set_position({0, 0, 8}); // nearer than the prey
    stray.add_component<Stray>();
    struct Case {
        int hunter_followers, prey_followers;
        float distance;
        bool hunts;
    };
    for (const Case c :
         {Case{10, 6, 15, true}, Case{10, 7, 15, false}, Case{10, 6, 25, false}, Case{16, 10, 19, true}}) {
        SCOPED_TRACE(testing::Message() << c.hunter_followers << " vs " << c.prey_followers << " at " << c.distance);
        set_crowd(rival_crowd, hunter.object(), c.hunter_followers, "Enemy_Stray");
        set_crowd(rival_crowd_2, prey.object(), c.prey_followers, "Enemy_Stray");
        hunter.object().set_position({0, 0, 0});
        prey.object().set_position({c.distance, 0, 0});
        for (engine::Object* member : rival_crowd_2.children()) {
            member->set_position({c.distance, 0, 30}); // apart, so no fight starts
        }
        seconds(Patrol::STRAY_LOOK_SECONDS * 2.0);
        const engine::Vec3 heading = patrol.agent->destination();
        EXPECT_EQ(engine::distance(heading, prey.object().position()) < 1.0f, c.hunts);
        EXPECT_EQ(engine::distance(heading, stray.position()) < 1.0f, !c.hunts) << "else it gathers";
    }
}

// In the round's showdown every rival goes after the player's leader, however far and whatever the crowds;
// before it only a larger rival near by does. And only in the showdown is a beaten crowd overrun.
TEST_F(FightFixture, InTheShowdownEveryRivalGoesAfterThePlayerAndBeatenCrowdsFall) {
    start_round();
    Player& player = fighting_player({100, 0, 0}, 8);
    player.get_component<JoystickPlayerExample>()->set_enabled(false);
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 2);
    Patrol& patrol = *rival.get_component<Patrol>();
    auto& collision = *rival.get_component<Enemy_Collision>();
    collision.Overrun_Share = 0.25f;
    patrol.Player = player.object();
    patrol.Chase_Range = 20.0f;
    for (const bool showdown : {false, true}) {
        SCOPED_TRACE(showdown ? "in the showdown" : "before it");
        round.Showdown = showdown;
        patrol.Follow_State = false;
        step();
        EXPECT_EQ(patrol.Follow_State, showdown);
        if (showdown) {
            EXPECT_LT(engine::distance(patrol.agent->destination(), player.object().position()), 1.0f);
        }
        EXPECT_EQ(collision.Beaten_By(8), showdown) << "two followers against eight";
    }
}

// The opponent a rival walked to may fall to someone else. While its fight goes on it walks to the fight's
// next opponent; once the fight has ended it stands down and walks on, rather than standing where its
// opponent fell for the rest of the round.
class OpponentFell : public FightFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(OpponentFell, TheRivalWalksToTheNextOrStandsDown) {
    const bool fight_goes_on = GetParam();
    start_round();
    Player& player = fighting_player({30, 0, 0}, 3);
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 2);
    auto& patrol = *rival.get_component<Patrol>();
    auto& fight = *rival.get_component<Enemy_Fight>();
    patrol.Player = player.object();
    patrol.Fight_State = true;
    rival.Fight_State = true;
    fight.Fight_State = fight_goes_on;
    fight.parent_Enemy = player_crowd;
    fight.transformToFollow = *player_crowd.child(1);
    player_crowd.child(1)->set_position({8, 0, 8});
    patrol.transformToFollow = *player_crowd.child(0);
    world.remove(*player_crowd.child(0)); // punched by someone else
    step(2);
    EXPECT_EQ(patrol.Fight_State, fight_goes_on);
    EXPECT_EQ(rival.Fight_State, fight_goes_on);
    if (fight_goes_on) {
        EXPECT_EQ(patrol.transformToFollow.get(), fight.transformToFollow.get());
        EXPECT_LT(engine::distance(patrol.agent->destination(), {8, 0, 8}), 1.0f);
    }
}
INSTANTIATE_TEST_SUITE_P(Rivals, OpponentFell, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TheFightGoesOn" : "TheFightHasEnded"; });

// An overrun crowd joins the crowd that beat it: each follower it leaves turns into one of the player's,
// where it stood, while the player's crowd has room; and every crowd fighting it, the winner's and a third
// one, stands down rather than go on fighting nobody.
class BeatenCrowd : public FightFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BeatenCrowd, JoinsTheWinnerWhereItStood) {
    const int room = GetParam(); // followers the player's crowd may hold at most (0: no limit)
    start_round();
    Player& player = fighting_player({60, 0, -60}, 8);
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 0);
    Enemy& other = fighting_rival({40, 0, 40}, rival_crowd_2, 2, 0, 2);
    round.Showdown = true;
    rival.get_component<Enemy_Collision>()->Overrun_Share = 0.25f;
    if (room > 0) {
        player_crowd.add_component<Crowd_Limit>().Most_Followers = room;
    }
    // The rival's two followers, in its own character, stand apart from everyone.
    const std::vector<engine::Vec3> stood{{-40, 0, 40}, {-30, 0, 44}};
    for (const engine::Vec3 at : stood) {
        Create_Crowd_Follower(managements.get_component<Characters>(), 1, at, rival.object(), rival_crowd)
            ->set_tag("Enemy_Stray");
    }
    step();
    // The player's crowd and the other rival's are both in a fight with the rival's crowd.
    follower(player_crowd, 1).All_Strays_Fight_State_Setter(1, rival_crowd);
    player.Fight_State = true;
    follower(rival_crowd_2, 0).All_Strays_Fight_State_Setter(1, rival_crowd);
    other.Fight_State = true;
    for (engine::Object* member : rival_crowd_2.children()) {
        member->set_position({-40, 0, -40});
    }
    engine::Ref<engine::Object> rival_ref = rival.object();
    player_crowd.child(0)->set_position({0.3f, 0, 0});
    step();

    ASSERT_FALSE(rival_ref) << "overrun";
    EXPECT_EQ(rival_crowd.child_count(), 0u) << "nobody is left standing for nobody";
    const size_t joined = room > 0 ? static_cast<size_t>(room) - 18 : stood.size();
    ASSERT_EQ(player_crowd.child_count(), 8u + 10u + joined) << "its own, the ten, and the beaten crowd";
    for (size_t i = 0; i < joined; ++i) {
        const engine::Object& newcomer = *player_crowd.child(18 + i);
        SCOPED_TRACE(i);
        EXPECT_EQ(newcomer.name, "Follower_0") << "in the player's character";
        EXPECT_TRUE(newcomer.compare_tag("Player_Stray"));
        EXPECT_EQ(newcomer.get_component<NPC_Follow>()->Main_Follow.get(), &player.object());
        EXPECT_LT(engine::distance(newcomer.position(), stood[i]), 1.0f) << "where it stood";
    }
    EXPECT_FALSE(player.Fight_State);
    EXPECT_FALSE(other.Fight_State);
    for (engine::Object* member : player_crowd.children()) {
        EXPECT_FALSE(member->get_component<NPC_Follow>()->Fight_State);
    }
    for (engine::Object* member : rival_crowd_2.children()) {
        EXPECT_FALSE(member->get_component<NPC_Follow>()->Fight_State);
    }
}
INSTANTIATE_TEST_SUITE_P(WithRoomOrNot, BeatenCrowd, ::testing::Values(0, 19),
                         [](const auto& info) { return info.param == 0 ? "RoomForAll" : "RoomForOne"; });
