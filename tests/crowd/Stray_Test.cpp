/*
 * Follows strays from their arrival to their recruitment: spawning in waves, walking between two
 * points, joining the crowd that touches them and drawing an idle rival closer. The strays are
 * copies of one template, made by place_stray or by an Npc_Spawner. Most tests then bring a leader
 * or a follower onto a stray and step the world so that the contact takes effect. Results are read
 * from the child lists of the crowds or the spawner, from Refs that turn false when a stray is
 * taken, and from named root objects for popups and effects.
 */
#include "Crowd_Fixture.h"
#include "audio/SoundManager.h"
#include "audio/Sound_Manager_Builder.h"
#include "crowd/Crowd_Limit.h"
#include "crowd/Npc_Spawner.h"
#include "crowd/Stray.h"
#include "platform/audio/AudioSystem.h"
#include "platform/navigation/Navigation.h"

#include <cmath>

namespace {

// Members are initialised in the order they are declared, so make_stray_template runs before
// popup, join and join_2 are bound. The effects are therefore wired in place_stray; wiring them in
// make_stray_template would use unbound references. The spawner tests copy the template without
// that wiring.
class StrayFixture : public CrowdFixture {
  protected:
    engine::Object& stray_template = make_stray_template();
    engine::Object& popup = world.create_template("Popup_Crowd");
    engine::Object& join = world.create_template("Join_Particle");
    engine::Object& join_2 = world.create_template("Join_Particle_2");

    engine::Object& make_stray_template() {
        engine::Object& stray = world.create_template("Stray");
        stray.add_component<engine::Animator>(controller()).apply_root_motion = true;
        // The trigger reaches 5 units around a point one unit up. AStrayLuresOnlyAnIdleRival
        // depends on this reach when it puts the rival 3 units from the stray.
        stray.add_component<engine::SphereCollider>(
            engine::SphereColliderDesc{.centre = {0, 1, 0}, .radius = 5.0f, .is_trigger = true});
        world.create_object("Detector", &stray).set_local_position({0, 1, 0});
        stray.add_component<Stray>();
        return stray;
    }
    engine::Object& place_stray(engine::Vec3 at) {
        // The settings go onto the template before the copy is made, so the new stray starts with
        // them.
        Stray* behaviour = stray_template.get_component<Stray>();
        behaviour->Popup_Crowd = popup;
        behaviour->Join_Particle = join;
        behaviour->Join_Particle_2 = join_2;
        behaviour->Crowd_Particle_Pos = {0, 4, 0};
        return world.instantiate(stray_template, at, engine::Quat::identity());
    }
    /// Popups and effects are placed as roots named after their template.
    size_t count(std::string_view name) {
        size_t n = 0;
        for (engine::Object* root : world.roots()) {
            // A template bears the same name as its copies, so it has to be left out of the count.
            n += root->name == name && !root->is_template() ? 1 : 0;
        }
        return n;
    }
    engine::Object& toucher(const char* tag, engine::Vec3 at) {
        engine::Object& object = world.create_object(tag);
        object.set_tag(tag);
        object.set_position(at);
        object.add_component<engine::CapsuleCollider>(engine::CapsuleColliderDesc{.centre = {0, 1, 0}});
        return object;
    }
};

} // namespace

TEST_F(StrayFixture, StraysArriveInThreeWavesOnEverySpawnPoint) {
    start_round();
    engine::Object& spawner = world.create_object("Npc_Spawner");
    // Kept inactive until the points and Npc_Array are in place, because activation brings the
    // first wave at once, without a step.
    spawner.set_active(false);
    engine::Object& points = world.create_object("Spawn_Points", &spawner);
    world.create_object("A", &points).set_local_position({0, 0, 0});
    world.create_object("B", &points).set_local_position({20, 0, 0});
    spawner.add_component<Npc_Spawner>().Npc_Array = {engine::Ref<engine::Object>(stray_template)};
    spawner.set_active(true);
    EXPECT_EQ(spawner.child_count(), 3u) << "the spawn points and the first wave of two";
    // The checks bracket each later wave: 4.9 s and 5.1 s around the second, 19.9 s and 20.1 s
    // around the third. With two points, the count goes 1 + 2 = 3, then 5, then 7.
    seconds(4.9);
    EXPECT_EQ(spawner.child_count(), 3u);
    seconds(0.2);
    EXPECT_EQ(spawner.child_count(), 5u);
    seconds(14.8);
    EXPECT_EQ(spawner.child_count(), 5u);
    seconds(0.2);
    EXPECT_EQ(spawner.child_count(), 7u) << "a point may hold several strays";
    seconds(30);
    EXPECT_EQ(spawner.child_count(), 7u) << "three waves only";
}

// An authored schedule: its waves at their times, two at one time both, and none after the last.
TEST_F(StrayFixture, AnAuthoredScheduleBringsItsWavesAtTheirTimes) {
    start_round();
    engine::Object& spawner = world.create_object("Npc_Spawner");
    spawner.set_active(false);
    engine::Object& points = world.create_object("Spawn_Points", &spawner);
    world.create_object("A", &points);
    auto& waves = spawner.add_component<Npc_Spawner>();
    waves.Npc_Array = {engine::Ref<engine::Object>(stray_template)};
    // Times count from activation, and a listed schedule has no wave at zero unless it says so.
    // With one point, the count is 1 at 1.9 s, 2 at 2.1 s and 4 at 3.1 s, as the repeated 3.0
    // gives two waves.
    waves.Wave_Seconds = {2.0, 3.0, 3.0};
    spawner.set_active(true);
    EXPECT_EQ(spawner.child_count(), 1u) << "no wave at once";
    seconds(1.9);
    EXPECT_EQ(spawner.child_count(), 1u);
    seconds(0.2);
    EXPECT_EQ(spawner.child_count(), 2u);
    seconds(1.0);
    EXPECT_EQ(spawner.child_count(), 4u) << "two waves at 3 s";
    seconds(20);
    EXPECT_EQ(spawner.child_count(), 4u);
}

// A full crowd takes no more members: the stray its leader meets is taken, and nobody joins.
TEST_F(StrayFixture, AFullCrowdRecruitsNobody) {
    start_round();
    // The leader starts far from the strays, so contact happens only when the test moves it.
    Player& player = make_player({50, 0, 50});
    player_crowd.add_component<Crowd_Limit>().Most_Followers = 1;
    step();
    engine::Object& first = place_stray({0, 0, 0});
    player.object().set_position(first.position());
    step(2);
    ASSERT_EQ(player_crowd.child_count(), 1u) << "the first joins";
    engine::Ref<engine::Object> second = place_stray({10, 0, 0});
    player.object().set_position({10, 0, 0});
    step(2);
    EXPECT_FALSE(second) << "taken";
    EXPECT_EQ(player_crowd.child_count(), 1u) << "but the crowd is full";
    // The limit is read anew for later recruits. The stray taken while the crowd was full is not
    // made up for: one follower plus the third stray gives 2, not 3.
    player_crowd.get_component<Crowd_Limit>()->Most_Followers = 3;
    engine::Ref<engine::Object> third = place_stray({20, 0, 0});
    player.object().set_position({20, 0, 0});
    step(2);
    EXPECT_FALSE(third);
    EXPECT_EQ(player_crowd.child_count(), 2u) << "room again";
}

TEST_F(StrayFixture, AStrayShuttlesBetweenItsTwoWaypoints) {
    start_round();
    engine::Object& stray = place_stray({0, 0, 0});
    Stray* behaviour = stray.get_component<Stray>();
    ASSERT_EQ(behaviour->waypoints.size(), 2u);
    const engine::Vec3 far = behaviour->waypoints[1];
    EXPECT_TRUE(far == (engine::Vec3{0, 0, 10}) || far == (engine::Vec3{12, 0, 0}));
    float nearest_far = 1e9f;
    float nearest_home_after = 1e9f;
    bool reached_far = false;
    // Twenty seconds at 60 frames a second, enough for the walk out and back.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        step();
        const float to_far = engine::distance(stray.position(), far);
        nearest_far = std::min(nearest_far, to_far);
        reached_far |= to_far < 1.0f;
        // The stray starts at home, so its distance from there counts only after it has reached
        // the far point; otherwise the first frame would already pass.
        if (reached_far) {
            nearest_home_after = std::min(nearest_home_after, stray.position().length());
        }
    }
    EXPECT_LT(nearest_far, 1.0f) << "it walks to its second point";
    EXPECT_LT(nearest_home_after, 1.0f) << "and back to its first";
}

TEST_F(StrayFixture, WhoRecruitsAndWhatItShows) {
    world.system<engine::AudioSystem>().load_sound_bank(assets);
    Build_Sound_Manager(world);
    start_round();
    Player& player = make_player({50, 0, 50});
    make_rival({-50, 0, -50});
    step();
    // The rival's crowd may not start empty, so its later growth is measured against this number.
    const size_t rival_start = rival_crowd.child_count();

    // A rival follower walking through a stray recruits nobody.
    engine::Object& first = place_stray({0, 0, 0});
    // The stray may be removed by the next step, so its survival is asked of a Ref and not of the
    // plain reference.
    engine::Ref<engine::Object> first_ref = first;
    engine::Object& rival_follower = toucher("Enemy_Stray", {0, 0, 0});
    step(2);
    EXPECT_TRUE(first_ref);
    // Removed so that the leader is the only one touching the stray in the next part.
    world.remove(rival_follower);

    // The player's leader recruits it: one popup, one join effect, a join sound.
    player.object().set_position(first.position());
    step(2);
    EXPECT_FALSE(first_ref);
    EXPECT_EQ(player_crowd.child_count(), 1u);
    EXPECT_EQ(player_crowd.child(0)->tag(), "Player_Stray");
    EXPECT_EQ(count("Popup_Crowd"), 1u);
    EXPECT_EQ(count("Join_Particle_2"), 1u);
    // One player fewer is free because it is playing the join sound.
    EXPECT_EQ(SoundManager::Try_Instance()->Free_Player_Count(), SoundManager::Try_Instance()->Player_Count() - 1);

    // A follower of the player recruits: two popups, no sound.
    engine::Object& second = place_stray({30, 0, 30});
    engine::Ref<engine::Object> second_ref = second;
    engine::Object& follower = *player_crowd.child(0);
    // With following off, the follower stays where it is put and is not led back to the leader.
    follower.get_component<NPC_Follow>()->Follow_State = false;
    follower.set_position({30, 0, 30});
    step(2);
    EXPECT_FALSE(second_ref);
    EXPECT_EQ(player_crowd.child_count(), 2u);
    // Popups add up over the test: one from the leader's recruit and two from this one.
    EXPECT_EQ(count("Popup_Crowd"), 3u);
    size_t over_the_recruit = 0; // both of its popups rise where it happened, not at a fixed point of the map
    for (engine::Object* root : world.roots()) {
        const engine::Vec3 at = root->position();
        // Within one unit sideways of the recruit and above height 3, which fits the popup offset
        // of 4. The leader's earlier popup, near the origin, is about 42 units away and does not
        // count.
        const bool here = std::hypot(at.x - 30.0f, at.z - 30.0f) < 1.0f && at.y > 3.0f;
        over_the_recruit += root->name == "Popup_Crowd" && !root->is_template() && here ? 1 : 0;
    }
    EXPECT_EQ(over_the_recruit, 2u);

    // The rival leader recruits: an "Enemy_Stray" in its crowd, nothing shown.
    engine::Object& third = place_stray({-50, 0, -50});
    engine::Ref<engine::Object> third_ref = third;
    step(2);
    EXPECT_FALSE(third_ref);
    EXPECT_EQ(rival_crowd.child_count(), rival_start + 1);
    // A new member goes to the end of the child list, so the last child is the recruit.
    EXPECT_EQ(rival_crowd.children().back()->tag(), "Enemy_Stray");
    EXPECT_EQ(count("Popup_Crowd"), 3u);
}

TEST_F(StrayFixture, TwoTouchesInOneFrameMakeOneFollower) {
    start_round();
    Player& player = make_player({0, 0, 0});
    // Makes a single follower, so one recruit must bring the crowd to 2; counting both touches
    // would make it 3.
    player.Gorvu_x2(2);
    step();
    engine::Object& follower = *player_crowd.child(0);
    follower.get_component<NPC_Follow>()->Follow_State = false;
    follower.set_position({0, 0, 0});
    place_stray({0, 0, 0}); // the leader and its follower touch it in the same step
    step(2);
    EXPECT_EQ(player_crowd.child_count(), 2u);
}

TEST_F(StrayFixture, AStrayLuresOnlyAnIdleRival) {
    // The walkable box has its top at height 0 and spans -60 to 60 on both axes, which covers
    // every position and destination used below.
    world.system<engine::Navigation>().bake({.ground = {{.centre = {0, -0.5f, 0}, .half_extents = {60, 0.5f, 60}}}});
    start_round();
    Enemy& rival = make_rival({40, 0, 0});
    Patrol* patrol = rival.get_component<Patrol>();
    step();
    // Each case names the one Patrol flag to raise, through a pointer to member; nullptr leaves
    // the rival idle.
    const struct {
        const char* state;
        bool Patrol::*flag;
        bool lured;
    } cases[] = {{"idle", nullptr, true},
                 {"fighting", &Patrol::Fight_State, false},
                 {"chasing", &Patrol::Follow_State, false},
                 {"after a pickup", &Patrol::Bonus_State, false}};
    for (const auto& c : cases) {
        rival.object().set_position({40, 0, 0});
        // The previous case left its flag raised, so all three are cleared first.
        patrol->Fight_State = patrol->Follow_State = patrol->Bonus_State = false;
        // This destination is about 36 units from the stray's place, so a heading within 1.5 units
        // of the stray can only come from the lure.
        rival.get_component<engine::NavAgent>()->set_destination({40, 0, 30});
        step();
        if (c.flag != nullptr) {
            patrol->*c.flag = true; // set just before the touch: the steering re-decides the chase every frame
        }
        engine::Object& stray = place_stray({20, 0, 0});
        rival.object().set_position({23, 0, 0}); // inside the stray's lure, outside its detector
        step();
        const engine::Vec3 heading = rival.get_component<engine::NavAgent>()->destination();
        EXPECT_EQ(engine::distance(heading, {20, 0, 0}) < 1.5f, c.lured) << c.state;
        // Taken away so that the next case meets a single, fresh stray.
        world.remove(stray);
        step();
    }
}
