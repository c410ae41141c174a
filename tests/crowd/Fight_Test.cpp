/*
 * Drives followers of two or three crowds through touching, pairing, punching and finishing off a
 * leader, and checks the effect on both sides. Many tests call Death_Check or Sparkle_It on one
 * follower directly, so the result comes from that single call; the later ones place bodies
 * together and let frames run. A touch between opposing followers sets fight flags and targets on
 * leaders and crowds, and punches then remove targets. A touch on a leader whose crowd is empty
 * removes it and gives the winner ten followers. Each test calls start_round before it sets up its
 * crowds.
 */
#include "Fight_Fixture.h"

#include <algorithm>
#include <vector>

namespace {

/// Where each follower of FROM aims, as indices into INTO (-1: elsewhere or nowhere).
std::vector<int> aims(const engine::Object& from, const engine::Object& into) {
    // Results follow the order of FROM's children, so they compare directly with the rows of a
    // table. Every child must carry an NPC_Follow, because the lookup is dereferenced unchecked.
    std::vector<int> result;
    for (const engine::Object* member : from.children()) {
        const engine::Object* target = member->get_component<NPC_Follow>()->transformToFollow.get();
        int found = -1;
        // The search compares addresses, so a follower with no target matches no child and keeps
        // -1, as does one aimed at a leader or a container.
        for (size_t i = 0; i < into.child_count(); ++i) {
            found = into.child(i) == target ? static_cast<int>(i) : found;
        }
        result.push_back(found);
    }
    return result;
}

// An empty crowd counts as all fighting, which is what the "1 against 0" row relies on for its
// rival side.
bool all_fighting(const engine::Object& crowd) {
    for (const engine::Object* member : crowd.children()) {
        if (!member->get_component<NPC_Follow>()->Fight_State) {
            return false;
        }
    }
    return true;
}

} // namespace

// The pairing, run by a player follower against a rival crowd: the smaller crowd one to one, the larger's
// surplus round-robin over the smaller.
TEST_F(CrowdFixture, PairingTable) {
    struct Case {
        const char* what;
        int own, other;
        std::vector<int> own_aims, other_aims;
    };
    // With 7 against 3, follower i of the larger crowd aims at i modulo 3, giving 0, 1, 2, 0, 1,
    // 2, 0, while the three answer one to one. The swapped row shows that the rule depends on size
    // and not on which side runs the pairing.
    const Case cases[] = {
        {"3 against 7", 3, 7, {0, 1, 2}, {0, 1, 2, 0, 1, 2, 0}},
        {"7 against 3", 7, 3, {0, 1, 2, 0, 1, 2, 0}, {0, 1, 2}},
        {"equal crowds", 4, 4, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"1 against 1", 1, 1, {0}, {0}},
        {"1 against 0", 1, 0, {-1}, {}},
    };
    start_round();
    Player& player = make_player({50, 0, 50});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (engine::Object* crowd : {&player_crowd, &rival_crowd}) {
            // Both crowds are emptied so that each row starts from its own counts. The loop ends
            // only because a removal made here, between frames, lowers child_count at once.
            while (crowd->child_count() > 0) {
                world.remove(*crowd->children().back());
            }
        }
        for (int i = 0; i < c.own; ++i) {
            Create_Crowd_Follower(managements.get_component<Characters>(), 0, {50, 0, 50}, player.object(),
                                  player_crowd);
        }
        // The opposing leader is a bare object without an Enemy component, so this pairing is
        // tested on the two crowds alone.
        engine::Object& opposing_leader = world.create_object("Opposing_Leader");
        for (int i = 0; i < c.other; ++i) {
            Create_Crowd_Follower(managements.get_component<Characters>(), 1, {-50, 0, -50}, opposing_leader,
                                  rival_crowd)
                ->set_tag("Enemy_Stray");
        }
        NPC_Follow& self = *player_crowd.child(0)->get_component<NPC_Follow>();
        // One call on one follower must assign targets in both crowds, which is why both sides are
        // read afterwards. Against an empty crowd the lone follower still enters the fight state
        // but finds nobody to aim at, hence -1.
        self.All_Strays_Fight_State_Setter(1, rival_crowd);
        EXPECT_EQ(aims(player_crowd, rival_crowd), c.own_aims);
        EXPECT_EQ(aims(rival_crowd, player_crowd), c.other_aims);
        EXPECT_TRUE(all_fighting(player_crowd));
        EXPECT_TRUE(all_fighting(rival_crowd));
        // The follower that ran the pairing also records which crowd is its own and which it
        // opposes.
        EXPECT_EQ(self.parent.get(), &player_crowd);
        EXPECT_EQ(self.parent_Enemy.get(), &rival_crowd);
        world.remove(opposing_leader);
    }
}

TEST_F(FightFixture, APlayerFollowerTouchingARivalFollowerStartsOneFight) {
    start_round();
    Player& player = fighting_player({50, 0, 50}, 2);
    Enemy& rival = fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 3);
    engine::Object& mine = *player_crowd.child(0);
    engine::Object& theirs = *rival_crowd.child(0);

    // The rival follower's view of the same touch, and touches within one crowd, match no rule.
    follower(rival_crowd, 0).Death_Check(mine);
    // Two followers of one crowd touch constantly while walking together, so this must leave the
    // player's flag down.
    follower(player_crowd, 0).Death_Check(*player_crowd.child(1));
    EXPECT_FALSE(player.Fight_State);
    EXPECT_FALSE(follower(rival_crowd, 0).Fight_State);

    // This single touch sets up both leaders with crossed targets: the player's fight aims at the
    // rival's follower, and the rival's fight aims at the player's.
    follower(player_crowd, 0).Death_Check(theirs);
    EXPECT_TRUE(player.Fight_State);
    const auto* fight = player.object().get_component<Player_Fight>();
    EXPECT_TRUE(fight->Fight_State);
    EXPECT_EQ(fight->transformToFollow.get(), &theirs);
    EXPECT_EQ(fight->parent_Enemy.get(), &rival_crowd);
    EXPECT_EQ(fight->Enemy.get(), &rival.object());
    const auto* rival_fight = rival.object().get_component<Enemy_Fight>();
    EXPECT_TRUE(rival_fight->Fight_State);
    EXPECT_EQ(rival_fight->parent_Enemy.get(), &player_crowd);
    EXPECT_EQ(rival_fight->transformToFollow.get(), &mine);
    // Patrol holds its own flag and target beside those of Enemy_Fight, so both components have to
    // be switched for the rival leader to join in.
    const auto* patrol = rival.object().get_component<Patrol>();
    EXPECT_TRUE(patrol->Fight_State);
    EXPECT_EQ(patrol->transformToFollow.get(), &mine);
    EXPECT_FALSE(rival.Fight_State) << "free to fight another rival";

    // Another touch while the player's crowd fights changes nothing.
    follower(player_crowd, 1).transformToFollow = player.object();
    // This follower was first pointed back at its leader. Had the second touch run the pairing
    // again, its target would have changed to a member of the rival crowd.
    follower(player_crowd, 1).Death_Check(*rival_crowd.child(2));
    EXPECT_EQ(follower(player_crowd, 1).transformToFollow.get(), &player.object());
    EXPECT_EQ(fight->transformToFollow.get(), &theirs);
}

TEST_F(FightFixture, FollowersOfTwoRivalsStartOneFightForBoth) {
    start_round();
    Enemy& first = fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 2);
    Enemy& second = fighting_rival({50, 0, -50}, rival_crowd_2, 2, 2, 3);
    engine::Object& a = *rival_crowd.child(0);
    engine::Object& b = *rival_crowd_2.child(0);

    follower(rival_crowd, 0).Death_Check(*rival_crowd.child(1)); // same crowd
    EXPECT_FALSE(first.Fight_State);

    // Unlike a fight with the player, a fight between rivals raises the Enemy flag on both
    // leaders, so neither is free for another.
    follower(rival_crowd, 0).Death_Check(b);
    EXPECT_TRUE(first.Fight_State);
    EXPECT_TRUE(second.Fight_State);
    const auto* first_fight = first.object().get_component<Enemy_Fight>();
    const auto* second_fight = second.object().get_component<Enemy_Fight>();
    EXPECT_EQ(first_fight->transformToFollow.get(), &b);
    EXPECT_EQ(first_fight->parent_Enemy.get(), &rival_crowd_2);
    EXPECT_EQ(second_fight->transformToFollow.get(), &a);
    EXPECT_EQ(second_fight->parent_Enemy.get(), &rival_crowd);
    EXPECT_EQ(first.object().get_component<Patrol>()->transformToFollow.get(), &a) << "to the point of contact";
    // The fight targets are crossed, but both patrols head for the same follower, the one whose
    // touch started the fight, so the two leaders converge on one place.
    EXPECT_EQ(second.object().get_component<Patrol>()->transformToFollow.get(), &a);
    EXPECT_TRUE(all_fighting(rival_crowd));
    EXPECT_TRUE(all_fighting(rival_crowd_2));

    // The mirror touch, seen by the other follower, finds both fighting.
    follower(rival_crowd_2, 2).transformToFollow = second.object();
    // As both flags are already up, this touch must not pair the crowds again; the target set just
    // before would otherwise be overwritten.
    follower(rival_crowd_2, 2).Death_Check(*rival_crowd.child(1));
    EXPECT_EQ(follower(rival_crowd_2, 2).transformToFollow.get(), &second.object());
}

TEST_F(FightFixture, ARivalFollowerFinishesOffThePlayerOnlyWhenItsCrowdIsEmpty) {
    start_round();
    Player& player = fighting_player({50, 0, 50}, 2);
    Enemy& rival = fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 1);
    // The flag is raised by hand so that its fall after the kill can be seen; no fight has been
    // started here.
    rival.Fight_State = true;

    follower(rival_crowd, 0).Death_Check(player.object());
    EXPECT_TRUE(panels.Eliminated_Popups.empty()) << "the player still has followers";
    EXPECT_TRUE(rival.Fight_State);

    // Emptying the crowd is the only change between the two touches, so it alone accounts for the
    // different outcome.
    set_crowd(player_crowd, player.object(), 0, "Player_Stray");
    // The reference is taken before the kill because the Player component goes with its object;
    // afterwards only the reference can be asked whether the leader still exists.
    engine::Ref<engine::Object> leader = player.object();
    follower(rival_crowd, 0).Death_Check(player.object());
    EXPECT_FALSE(leader) << "the player's leader is removed";
    EXPECT_EQ(panels.Eliminated_Popups, std::vector<std::string>{"Negative"});
    EXPECT_EQ(count("Death_Particle"), 1u);
    EXPECT_EQ(stored(state::Keys::Finish_State), 1);
    EXPECT_EQ(round.Game_State, "Fail");
    // One follower before the kill plus the ten gained makes 11.
    EXPECT_EQ(rival_crowd.child_count(), 11u) << "the rival takes ten followers";
    EXPECT_FALSE(rival.Fight_State) << "and stands down";
    EXPECT_FALSE(rival.object().get_component<Patrol>()->Fight_State);

    EXPECT_FALSE(panels.Round_Failed);
    // The wait is slightly over two seconds, and the check before it shows that the panel did not
    // open at the moment of the kill.
    seconds(2.1);
    EXPECT_TRUE(panels.Round_Failed) << "the failure routine ends the round two seconds later";
    EXPECT_EQ(panels.Fail_Started, 1);
}

TEST_F(FightFixture, APlayerFollowerFinishesOffAnEmptiedRival) {
    start_round();
    Player& player = fighting_player({50, 0, 50}, 1);
    Enemy& rival = fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 0);
    // Both flags on the player's side are set directly, since Player and Player_Fight each keep
    // one and the kill has to clear both.
    player.Fight_State = true;
    player.object().get_component<Player_Fight>()->Fight_State = true;
    engine::Ref<engine::Object> defeated = rival.object();
    // The position is copied now because the rival no longer exists when the particle's place is
    // checked.
    const engine::Vec3 where = rival.object().position();

    follower(player_crowd, 0).Death_Check(rival.object());
    EXPECT_FALSE(defeated);
    ASSERT_NE(first_copy("Death_Particle"), nullptr);
    EXPECT_LT((first_copy("Death_Particle")->position() - (where + engine::Vec3{0, 2, 0})).length(), 1e-4f)
        << "two units above where it stood";
    EXPECT_EQ(stored(state::Keys::Kill_Point), 1);
    EXPECT_EQ(panels.Eliminated_Popups, std::vector<std::string>{"Positive"});
    EXPECT_EQ(count("Death_Particle"), 1u);
    EXPECT_EQ(player_crowd.child_count(), 11u);
    EXPECT_FALSE(player.Fight_State);
    EXPECT_FALSE(player.object().get_component<Player_Fight>()->Fight_State);
    EXPECT_FALSE(follower(player_crowd, 0).Fight_State);
}

// A rival leader that cannot die (no collision part) must not pay out at every touch.
TEST_F(FightFixture, ARivalThatCannotDieGivesNoRewardHoweverOftenItIsTouched) {
    start_round();
    fighting_player({50, 0, 50}, 1);
    Enemy& rival = fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 0);
    // The rival's crowd is already empty, so the missing collision component is all that keeps a
    // touch from killing it. The reward must depend on the death itself and not on the touch.
    world.remove(*rival.object().get_component<Enemy_Collision>());
    step();
    for (int touch = 0; touch < 3; ++touch) {
        follower(player_crowd, 0).Death_Check(rival.object());
    }
    EXPECT_EQ(stored(state::Keys::Kill_Point), 0);
    // One rewarded touch would make this 11, and three would make it 31.
    EXPECT_EQ(player_crowd.child_count(), 1u);
    EXPECT_TRUE(panels.Eliminated_Popups.empty());
}

TEST_F(FightFixture, ARivalFollowerFinishesOffAnotherEmptiedRivalAndMarchesOn) {
    start_round();
    Enemy& winner = fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 2);
    Enemy& loser = fighting_rival({50, 0, -50}, rival_crowd_2, 2, 2, 0);
    // The object touched here is the parent of the second rival's crowd, neither a leader nor a
    // follower, so the winner's state must not change.
    follower(rival_crowd, 0).Death_Check(*rival_crowd_2.parent()); // a container is nobody
    winner.Fight_State = true;
    engine::Ref<engine::Object> defeated = loser.object();

    follower(rival_crowd, 0).Death_Check(loser.object());
    EXPECT_FALSE(defeated);
    EXPECT_EQ(count("Death_Particle"), 1u);
    // Two followers plus the ten gained make 12.
    EXPECT_EQ(rival_crowd.child_count(), 12u);
    EXPECT_TRUE(panels.Eliminated_Popups.empty());
    // A kill between rivals is not credited to the player, so neither the score nor the popups
    // change.
    EXPECT_EQ(stored(state::Keys::Kill_Point), 0);
    // Not aimed at its own crowd: its fight is over and its followers walk after it.
    const auto* fight = winner.object().get_component<Enemy_Fight>();
    EXPECT_FALSE(fight->Fight_State);
    EXPECT_NE(fight->parent_Enemy.get(), &rival_crowd);
    EXPECT_FALSE(winner.Fight_State);
    EXPECT_FALSE(winner.object().get_component<Patrol>()->Fight_State);
    EXPECT_EQ(follower(rival_crowd, 1).transformToFollow.get(), &winner.object());
    // Sixty frames leave ample time for a punch to land. If any follower were still aimed at its
    // own crowd, the count would drop below 12.
    step(60);
    EXPECT_EQ(rival_crowd.child_count(), 12u) << "nobody punches its own crowd";
}

TEST_F(FightFixture, PunchTable) {
    with_sounds();
    start_round();
    fighting_player({50, 0, 50}, 2);
    Enemy& rival = fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 2);
    Enemy& other = fighting_rival({50, 0, -50}, rival_crowd_2, 2, 2, 1);
    // Each puncher used below gets the effect, so a row expecting none proves that the rule
    // withheld it and not that the effect was unassigned.
    for (NPC_Follow* follow : {&follower(player_crowd, 0), &follower(rival_crowd, 0), &follower(rival_crowd, 1)}) {
        follow->Punch_Particle = hit_effect;
    }
    struct Case {
        const char* what;
        NPC_Follow& puncher;
        engine::Object* target;
        bool removed;
        bool hit_effect;
    };
    // The rows share one set of crowds, and their targets are looked up while the table is built,
    // before any punch. The first three remove nothing and the last three each remove a different
    // object, so no row meets a target that an earlier one took. A player follower can be removed
    // with a sound but without the hit effect.
    const Case cases[] = {
        {"a rival follower hits its own leader", follower(rival_crowd, 0), &rival.object(), false, false},
        {"a player follower hits a rival leader", follower(player_crowd, 0), &rival.object(), false, false},
        {"a follower aims at a container", follower(player_crowd, 0), &rival_crowd, false, false},
        {"a rival follower hits a player follower", follower(rival_crowd, 0), player_crowd.child(1), true, false},
        {"a player follower hits a rival follower", follower(player_crowd, 0), rival_crowd.child(1), true, true},
        {"a rival follower hits another rival's leader", follower(rival_crowd, 0), &other.object(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Effects and sounds from earlier rows may still be present, so each row checks the
        // increase. No frame runs between the two readings, so none can expire and upset the
        // subtraction.
        const size_t effects = count("Punch_Particle");
        const size_t sounds = sounds_playing();
        engine::Ref<engine::Object> target = c.target;
        c.puncher.transformToFollow = target;
        c.puncher.Sparkle_It();
        EXPECT_EQ(!target, c.removed);
        EXPECT_EQ(count("Punch_Particle") - effects, c.hit_effect ? 1u : 0u);
        EXPECT_EQ(sounds_playing() - sounds, c.removed ? 1u : 0u);
        // The puncher goes back to its usual target, so it does not enter the next row still aimed
        // at something just removed.
        c.puncher.transformToFollow = c.puncher.Main_Follow;
    }
    // A target already gone: nothing.
    const size_t sounds = sounds_playing();
    follower(player_crowd, 0).transformToFollow.reset();
    follower(player_crowd, 0).Sparkle_It();
    EXPECT_EQ(sounds_playing(), sounds);
}

TEST_F(FightFixture, AFighterWhoseTargetWentPicksAnotherFromTheOpposingCrowd) {
    start_round();
    fighting_player({50, 0, 50}, 1);
    fighting_rival({-50, 0, -50}, rival_crowd, 1, 1, 3);
    NPC_Follow& mine = follower(player_crowd, 0);
    // With one against three, the lone follower is paired with the first rival follower, the one
    // removed next.
    mine.All_Strays_Fight_State_Setter(1, rival_crowd);
    ASSERT_EQ(mine.transformToFollow.get(), rival_crowd.child(0));
    world.remove(*rival_crowd.child(0));
    step();
    ASSERT_EQ(rival_crowd.child_count(), 2u);
    const engine::Object* next = mine.transformToFollow.get();
    // Either survivor is accepted, because the rule is only that the new target belongs to the
    // opposing crowd.
    EXPECT_TRUE(next == rival_crowd.child(0) || next == rival_crowd.child(1));
}

TEST_F(FightFixture, AnEmptiedRivalTouchedByAPlayerFollowerDiesWhenTheyPart) {
    start_round();
    fighting_player({50, 0, 50}, 1);
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 1);
    engine::Object& mine = *player_crowd.child(0);
    // The rival's own follower is moved far off, so that the contact under test is between the
    // player's follower and the rival leader alone.
    rival_crowd.child(0)->set_position({-30, 0, -30});
    mine.set_position({0.5f, 0, 0});
    // The contact begins while the rival still counts one follower, so it does not qualify as a
    // kill.
    step(2);
    engine::Ref<engine::Object> leader = rival.object();
    ASSERT_TRUE(leader) << "touched while it still had a follower";

    set_crowd(rival_crowd, rival.object(), 0, "Enemy_Stray"); // its last follower is punched elsewhere
    // The size must already read zero here; otherwise the leader would survive the parting for the
    // wrong reason.
    ASSERT_EQ(rival.Crowd_Size, 0);
    ASSERT_TRUE(leader) << "a touch that goes on is no new touch";
    // Moving away ends the contact, and that end is checked like a touch, this time against an
    // empty crowd.
    mine.set_position({20, 0, 20});
    step();
    EXPECT_FALSE(leader) << "parting is a qualifying contact";
    EXPECT_EQ(stored(state::Keys::Kill_Point), 1);
    EXPECT_EQ(panels.Eliminated_Popups, std::vector<std::string>{"Positive"});
    EXPECT_EQ(player_crowd.child_count(), 11u);
}

TEST_F(FightFixture, PlayerFollowersFinishingOffOneRivalInOneFrameCountOneKill) {
    start_round();
    Player& player = fighting_player({50, 0, 50}, 3);
    Enemy& rival = fighting_rival({0, 0, 0}, rival_crowd, 1, 1, 1);
    rival_crowd.child(0)->set_position({-30, 0, -30});
    engine::Object& leaving = *player_crowd.child(2);
    leaving.set_position({0.5f, 0, 0});
    // This frame lets the third follower's contact begin while the rival still has a follower, so
    // that only its later departure can qualify.
    step();
    set_crowd(rival_crowd, rival.object(), 0, "Enemy_Stray");
    engine::Ref<engine::Object> leader = rival.object();
    ASSERT_TRUE(leader);

    // In one step two followers reach it and the one that touched it all along leaves it.
    player_crowd.child(0)->set_position({0.4f, 0, 0});
    player_crowd.child(1)->set_position({-0.4f, 0, 0});
    leaving.set_position({20, 0, 20});
    // This frame holds three qualifying contacts, two beginning and one ending, all with the same
    // leader. Only the first may count.
    step();
    EXPECT_FALSE(leader);
    EXPECT_EQ(stored(state::Keys::Kill_Point), 1);
    EXPECT_EQ(panels.Eliminated_Popups, std::vector<std::string>{"Positive"});
    EXPECT_EQ(count("Death_Particle"), 1u);
    // Three followers plus a single reward of ten make 13; paying for every contact would give 33.
    EXPECT_EQ(player_crowd.child_count(), 13u);
    EXPECT_EQ(player.Crowd_Size, 13);
}

TEST_F(FightFixture, TwoCrowdsThatTouchFightUntilOneIsGone) {
    start_round();
    Player& player = fighting_player({40, 0, 40}, 3);
    Enemy& rival = fighting_rival({-40, 0, -40}, rival_crowd, 1, 1, 7);
    // Only the player's followers are given the effect, so the hits counted at the end come from
    // their side.
    for (NPC_Follow* follow : {&follower(player_crowd, 0), &follower(player_crowd, 1), &follower(player_crowd, 2)}) {
        follow->Punch_Particle = hit_effect;
    }
    // Both crowds bunched at one spot, the leaders a little aside (agents stand still without a navmesh).
    for (engine::Object* crowd : {&player_crowd, &rival_crowd}) {
        for (engine::Object* member : crowd->children()) {
            member->set_position({0, 0, 0});
        }
    }
    // The leaders stand three units away on opposite sides, apart from the bunched followers, so
    // the first contacts are between followers.
    player.object().set_position({3, 0, 0});
    rival.object().set_position({-3, 0, 0});
    step();
    EXPECT_TRUE(player.Fight_State);
    EXPECT_TRUE(rival.object().get_component<Enemy_Fight>()->Fight_State);

    // The braces make a vector with one element, the starting total of 3 + 7 = 10, and not ten
    // zeros. Eight samples half a second apart follow, so index 2 is the count after one second.
    std::vector<size_t> fighters{player_crowd.child_count() + rival_crowd.child_count()};
    for (int half_second = 0; half_second < 8; ++half_second) {
        seconds(0.5);
        fighters.push_back(player_crowd.child_count() + rival_crowd.child_count());
    }
    // Comparing neighbouring samples would also expose a reward of ten followers paid while the
    // fight is still going on.
    for (size_t i = 1; i < fighters.size(); ++i) {
        EXPECT_LE(fighters[i], fighters[i - 1]) << "nobody joins a fight";
    }
    EXPECT_LT(fighters[2], fighters[0]) << "punches land within a second";
    EXPECT_TRUE(player_crowd.child_count() == 0 || rival_crowd.child_count() == 0) << "one crowd is gone";
    EXPECT_GT(count("Punch_Particle"), 0u) << "the player's side shows its hits";
}

// Crowds that meet punch in staggered turns, not all in one frame; yet every blow is still answered, as
// if both had landed at once: equal crowds paired one to one empty each other, within the punch's time.
TEST_F(FightFixture, EqualCrowdsPunchInTurnsAndEmptyEachOther) {
    // The small crowd checks that blows are answered when there are few turns to share, and the
    // larger ones check that the falls are spread out.
    for (const int size : {4, 12, 30}) {
        SCOPED_TRACE(size);
        start_round();
        Player& player = fighting_player({40, 0, 40}, size);
        Enemy& rival = fighting_rival({-40, 0, -40}, rival_crowd, 1, 1, size);
        for (engine::Object* crowd : {&player_crowd, &rival_crowd}) {
            for (engine::Object* member : crowd->children()) {
                member->set_position({0, 0, 0});
            }
        }
        player.object().set_position({3, 0, 0});
        rival.object().set_position({-3, 0, 0});
        step();
        ASSERT_TRUE(player.Fight_State);
        size_t fighters = player_crowd.child_count() + rival_crowd.child_count();
        size_t most_in_a_frame = 0;
        int frames_with_falls = 0;
        int frames = 0;
        // The limit of 120 frames keeps a fight that never finishes from hanging the test; the
        // crowd counts below then report the failure.
        for (; frames < 120 && fighters > 0; ++frames) {
            step();
            const size_t left = player_crowd.child_count() + rival_crowd.child_count();
            // Both counts are unsigned, so this relies on the crowds not growing; a gain would
            // wrap round to a huge number.
            most_in_a_frame = std::max(most_in_a_frame, fighters - left);
            frames_with_falls += left < fighters ? 1 : 0;
            fighters = left;
        }
        EXPECT_EQ(player_crowd.child_count(), 0u) << "every blow is answered";
        EXPECT_EQ(rival_crowd.child_count(), 0u);
        // The first punch lands a third of a second in; the turns add at most PUNCH_STAGGER_FRAMES.
        EXPECT_LE(frames, 21 + NPC_Follow::PUNCH_STAGGER_FRAMES + 4);
        // Four pairs are too few to fill the turns, so the spread is checked from 12 up. There at
        // most 6 of the 24 fighters may fall in one frame, and with 30 a side at most 15 of the
        // 60.
        if (size >= 12) {
            EXPECT_GE(frames_with_falls, NPC_Follow::PUNCH_STAGGER_FRAMES / 2);
            EXPECT_LE(most_in_a_frame, static_cast<size_t>(size) / 2) << "falls spread over frames";
        }
        // The next round of the table starts from empty crowds and no fight.
        world.remove(player.object());
        world.remove(rival.object());
        step();
    }
}
