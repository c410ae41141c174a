/*
 * Checks what happens when a crowd's leader meets a pickup: how the crowd grows or shrinks, which
 * popup, effect and sound appear, how long a speed boost lasts, and when a rival drawn to a pickup
 * is let go. Most tests start a round, make the leaders, build a pickup and hand it a toucher
 * directly through Trigger_Players; two let physics find the contact instead. A step then follows
 * before the removal of the pickup is checked. The last tests cover the spawner that fills points
 * with pickups, the sounds, and where a popup may stand on the screen.
 */
#include "../crowd/Crowd_Fixture.h"
#include "audio/Sound_Manager_Builder.h"
#include "crowd/Crowd_Labels.h"
#include "crowd/JoystickPlayerExample.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "rivals/Boost.h"
#include "rivals/Boost_Distance.h"
#include "rivals/Boost_Spawner.h"

#include <map>

namespace {

class BoostFixture : public CrowdFixture {
  protected:
    // Members are initialised in the order they are declared, and both functions below hang their
    // templates under this one, so it has to stay first.
    engine::Object& templates = world.create_template("Templates");
    engine::Object& popup = make_popup();
    std::vector<engine::Ref<engine::Object>> effects = make_effects();

    engine::Object& make_popup() {
        engine::Object& made = world.create_template("Boost_Popup", &templates);
        made.add_component<engine::TextLabel>();
        return made;
    }
    std::vector<engine::Ref<engine::Object>> make_effects() {
        std::vector<engine::Ref<engine::Object>> made;
        for (int i = 0; i < 3; ++i) {
            // The position in this list is the effect number the case tables use: 0 for energy, 1
            // for x2, 2 for x4.
            made.emplace_back(world.create_template("Effect_" + std::to_string(i), &templates));
        }
        return made;
    }

    /// A pickup root at AT: its touch volume first, then its attraction volume.
    Boost& make_pickup(Boost_Enum kind, engine::Vec3 at) {
        // The Boost sits on the touch child, not on the root. Tests reach the root through the
        // parent of the returned component's object, and the attraction part from the root.
        engine::Object& root = world.create_object("Pickup");
        root.set_position(at);
        engine::Object& touch = world.create_object("Touch", &root);
        touch.add_component<engine::SphereCollider>(engine::SphereColliderDesc{.radius = 1.0f, .is_trigger = true});
        Boost& boost = touch.add_component<Boost>();
        boost.boost_Enum = kind;
        boost.boost_Popup = popup;
        boost.Particles = effects;
        engine::Object& attraction = world.create_object("Attraction", &root);
        attraction.add_component<engine::SphereCollider>(
            engine::SphereColliderDesc{.radius = 6.0f, .is_trigger = true});
        attraction.add_component<Boost_Distance>();
        return boost;
    }

    void set_crowd(engine::Object& container, int wanted, const std::function<void()>& add_one) {
        // The last child is taken off one at a time, with a step after each so that the count the
        // loop reads next no longer includes it.
        while (static_cast<int>(container.child_count()) > wanted) {
            world.remove(*container.children().back());
            step();
        }
        // ADD_ONE has to make the crowd larger, or this loop does not end; if it added several at
        // once the crowd could finish above WANTED.
        while (static_cast<int>(container.child_count()) < wanted) {
            add_one();
        }
        step();
    }

    /// The text of the shown popup and the index of the shown effect (-1: none), both then cleared away.
    /// The popup stands over OVER (the taker's crowd count, or the taker), the effect at EFFECT_AT.
    std::pair<std::string, int> take_shows(engine::Vec3 over, engine::Vec3 effect_at) {
        // These two starting values are also what a case lists when it expects no popup or no
        // effect.
        std::string text = "(none)";
        // The template has this name as well, so the search counts on find passing over templates
        // and on the copy keeping the template's name.
        if (engine::Object* shown = world.find("Boost_Popup")) {
            text = shown->get_component<engine::TextLabel>()->text;
            const engine::Vec3 at = shown->position();
            // Straight above the taker: x and z must match exactly, while for the height being
            // higher is enough.
            EXPECT_EQ((engine::Vec2{at.x, at.z}), (engine::Vec2{over.x, over.z})) << text;
            EXPECT_GT(at.y, over.y) << text;
            world.remove(*shown);
        }
        int effect = -1;
        for (int i = 0; i < 3; ++i) {
            if (engine::Object* shown = world.find("Effect_" + std::to_string(i))) {
                EXPECT_EQ(shown->position(), effect_at);
                // Fails when a second effect is found, since effect then already holds the first
                // one's index.
                EXPECT_EQ(effect, -1) << "one effect per pickup";
                effect = i;
                world.remove(*shown);
            }
        }
        // Lets the removals take effect, so the next case cannot find this one's popup or effect.
        step();
        return {text, effect};
    }
};

} // namespace

TEST_F(BoostFixture, ThePlayerTakesEveryKindWithItsPopupAndEffect) {
    start_round();
    Player& player = make_player();
    engine::Object& label_object = world.create_object("Size_Label");
    // The popup is expected over this label, which stands apart from the player's own object, so a
    // popup placed over the leader by mistake could show up in the position check.
    player.Size_Text = label_object.add_component<engine::TextLabel>();
    struct Case {
        Boost_Enum kind;
        int before, after;
        const char* popup;
        int effect;
    };
    // The x2 pickup adds half the followers rounded down: 9 gain 4 and make 13, and 1 gains none.
    // The x4 pickup makes 5 into 20. Halving rounds down too: 7 leave 3, and 1 leaves 0. An empty
    // crowd stays empty, yet the popup and effect still appear.
    const Case cases[] = {
        {Boost_Enum::Pit_2x, 9, 13, "x2", 1}, {Boost_Enum::Pit_2x, 1, 1, "x2", 1},
        {Boost_Enum::Pit_2x, 0, 0, "x2", 1},  {Boost_Enum::Pit_4x, 5, 20, "x4", 2},
        {Boost_Enum::Pit_4x, 0, 0, "x4", 2},  {Boost_Enum::Half, 7, 3, "-/2", -1},
        {Boost_Enum::Half, 1, 0, "-/2", -1},  {Boost_Enum::Energy, 3, 3, "Enerji Bonusu!", 0},
    };
    float x = 10.0f;
    for (const Case& c : cases) {
        set_crowd(player_crowd, c.before, [&] { player.Gorvu_x2(2); });
        // Each case has its own place, so an effect left standing at an earlier pickup would fail
        // the position check.
        const engine::Vec3 at{x, 0, 7};
        x += 10.0f;
        Boost& boost = make_pickup(c.kind, at);
        // Taken before the trigger, because boost may be gone after the step; the Ref then reads
        // as null instead of dangling.
        const engine::Ref<engine::Object> root(boost.object().parent());
        boost.Trigger_Players(player.object());
        step();
        EXPECT_EQ(root.get(), nullptr) << c.popup << " of " << c.before << " is taken";
        EXPECT_EQ(static_cast<int>(player_crowd.child_count()), c.after) << c.popup << " of " << c.before;
        // The number shown counts the leader as well, hence one more than the followers.
        EXPECT_EQ(player.Size_Text->text, std::to_string(c.after + 1)) << c.popup << " of " << c.before;
        const auto [text, effect] = take_shows(label_object.position(), at + engine::Vec3{0, 5, 0});
        EXPECT_EQ(text, c.popup);
        EXPECT_EQ(effect, c.effect) << c.popup;
    }
}

TEST_F(BoostFixture, ARivalTakesAllButTheHalvingPickupAndIsLetGo) {
    start_round();
    Enemy& rival = make_rival({0, 0, 0});
    step();
    Patrol& patrol = *rival.get_component<Patrol>();
    struct Case {
        Boost_Enum kind;
        int before, after;
        const char* popup;
        int effect;
        bool taken;
    };
    // The same rounding as for the player: 5 followers gain 2 and make 7. A halving pickup leaves
    // the rival's crowd alone, shows nothing and stays where it lies.
    const Case cases[] = {
        {Boost_Enum::Pit_2x, 5, 7, "x2", 1, true},     {Boost_Enum::Pit_2x, 1, 1, "x2", 1, true},
        {Boost_Enum::Pit_4x, 2, 8, "x4", 2, true},     {Boost_Enum::Energy, 5, 5, "Enerji Bonusu!", 0, true},
        {Boost_Enum::Half, 6, 6, "(none)", -1, false},
    };
    float x = 10.0f;
    for (const Case& c : cases) {
        set_crowd(rival_crowd, c.before, [&] { rival.Spawner(); });
        const engine::Vec3 at{x, 0, -7};
        x += 10.0f;
        Boost& boost = make_pickup(c.kind, at);
        const engine::Ref<engine::Object> root(boost.object().parent());
        // Set by hand as if the rival had been drawn to the pickup, so that being let go can be
        // seen.
        patrol.Bonus_State = true;
        boost.Trigger_Players(rival.object());
        // Looked at before the step: the rival must be let go within the call itself, not a frame
        // later.
        EXPECT_EQ(patrol.Bonus_State, !c.taken) << c.popup;
        step();
        EXPECT_EQ(root.get() == nullptr, c.taken) << c.popup;
        EXPECT_EQ(static_cast<int>(rival_crowd.child_count()), c.after) << c.popup << " of " << c.before;
        // A rival may have no count label; the popup is then expected over the rival itself.
        const engine::TextLabel* count = rival.Size_Text.get();
        const auto [text, effect] = take_shows(
            count != nullptr ? count->object().position() : rival.object().position(), at + engine::Vec3{0, 5, 0});
        EXPECT_EQ(text, c.popup);
        EXPECT_EQ(effect, c.effect) << c.popup;
    }
}

TEST_F(BoostFixture, OnlyLeadersTakePickups) {
    start_round();
    Player& player = make_player();
    player.Plus10();
    step();
    engine::Object& stray = world.create_object("Stray");
    // One toucher belongs to a crowd but does not lead it, the other belongs to none. Neither may
    // take the pickup, so the crowd keeps its ten and no popup appears.
    for (engine::Object* toucher : {player_crowd.child(0), &stray}) {
        Boost& boost = make_pickup(Boost_Enum::Pit_4x, {5, 0, 5});
        const engine::Ref<engine::Object> root(boost.object().parent());
        boost.Trigger_Players(*toucher);
        step();
        EXPECT_NE(root.get(), nullptr) << toucher->name;
        EXPECT_EQ(player_crowd.child_count(), 10u);
        EXPECT_EQ(world.find("Boost_Popup"), nullptr);
    }
}

TEST_F(BoostFixture, ALeaderWalkingIntoAPickupTakesItOnce) {
    start_round();
    Player& player = make_player({0, 0, 0});
    player.Plus10();
    step();
    // Placed where the leader stands, so physics reports the contact without any walking.
    make_pickup(Boost_Enum::Pit_4x, {0, 0, 0});
    // More than one step, so that a pickup that could be taken again would show: a second
    // quadrupling would make 160 instead of 40.
    step(3);
    EXPECT_EQ(player_crowd.child_count(), 40u) << "ten followers, quadrupled once";
}

TEST_F(BoostFixture, ARivalWalkingIntoAPickupTakesItOnceAndIsLetGo) {
    start_round();
    Enemy& rival = make_rival({0, 0, 0});
    // As in the round: a touch volume around the body as well as the capsule, both touching the pickup.
    rival.object().add_component<engine::SphereCollider>(
        engine::SphereColliderDesc{.centre = {0, 0.9f, 0}, .radius = 1.6f, .is_trigger = true});
    // Comes before the pickup so that the rival's five followers are in place when it is touched.
    step();
    make_pickup(Boost_Enum::Pit_4x, {0, 0, 0});
    step(3);
    // Two of the rival's volumes touch the pickup. If each of them counted, five followers would
    // become 80.
    EXPECT_EQ(rival_crowd.child_count(), 20u) << "five followers, quadrupled once";
    // The attraction volume reaches the rival as well and may have drawn it, so taking the pickup
    // has to leave this state cleared.
    EXPECT_FALSE(rival.get_component<Patrol>()->Bonus_State);
}

TEST_F(BoostFixture, AnEnergyPickupSpeedsACrowdForTwoSeconds) {
    start_round();
    Player& player = make_player();
    engine::Object& trail = give_trail(player);
    player.Plus10();
    Enemy& rival = make_rival({30, 0, 0});
    step();
    // These pointers are kept across the whole boost, which works because an energy pickup does
    // not change who is in the crowd.
    auto* steering = player.get_component<JoystickPlayerExample>();
    auto* follower = player_crowd.child(0)->get_component<engine::NavAgent>();
    auto* rival_agent = rival.get_component<engine::NavAgent>();
    auto* rival_follower = rival_crowd.child(0)->get_component<engine::NavAgent>();
    make_pickup(Boost_Enum::Energy, {0, 0, 0}).Trigger_Players(player.object());
    // Triggered with no step since the player's, so both boosts run over the same two seconds and
    // one wait serves for both.
    make_pickup(Boost_Enum::Energy, {30, 0, 0}).Trigger_Players(rival.object());
    EXPECT_TRUE(trail.active_self());
    // The boosted speeds differ: the player's followers get 20, while both leaders and the rival's
    // followers get 15.
    EXPECT_EQ(steering->speed, 15.0f);
    EXPECT_EQ(follower->speed, 20.0f);
    EXPECT_EQ(rival_agent->speed, 15.0f);
    EXPECT_EQ(rival_follower->speed, 15.0f);
    seconds(1.9);
    EXPECT_EQ(steering->speed, 15.0f) << "still boosted just before two seconds";
    // Together with the 1.9 seconds before, this makes 2.05, so the boost's end is caught between
    // just under and just over two seconds.
    seconds(0.15);
    EXPECT_FALSE(trail.active_self());
    EXPECT_EQ(steering->speed, 10.0f);
    EXPECT_EQ(follower->speed, player.Follower_Speed) << "the crowds go back to the round's own speeds";
    EXPECT_EQ(rival_agent->speed, rival.Leader_Speed);
    EXPECT_EQ(rival_follower->speed, rival.Follower_Speed);
}

TEST_F(BoostFixture, ARivalDrawnToAPickupSteersAgainWhenAnotherLeaderTakesIt) {
    start_round();
    Player& player = make_player({-40, 0, 0});
    Enemy& rival = make_rival({20, 0, 20});
    step();
    // Bonus_State tells whether the rival is heading for a pickup. The pickups lie at different x,
    // so the destination's x shows which one it is.
    Patrol& patrol = *rival.get_component<Patrol>();
    engine::Collider& rival_body = *rival.get_component<engine::CapsuleCollider>();
    Boost& near = make_pickup(Boost_Enum::Pit_2x, {5, 0, 5});
    Boost& far = make_pickup(Boost_Enum::Pit_2x, {15, 0, 5});
    Boost_Distance& near_pull = *near.object().parent()->get_component_in_children<Boost_Distance>();
    Boost_Distance& far_pull = *far.object().parent()->get_component_in_children<Boost_Distance>();

    // Called directly with the rival's body, so the rival counts as drawn without having to walk
    // into the attraction volume.
    near_pull.on_trigger_enter(rival_body);
    EXPECT_TRUE(patrol.Bonus_State);
    EXPECT_EQ(patrol.agent->destination().x, 5.0f);
    // The player takes it from far away through the direct call. The rival must be free again
    // before any step runs.
    near.Trigger_Players(player.object());
    EXPECT_FALSE(patrol.Bonus_State) << "its pickup is gone: the rival patrols again";
    step();

    // Drawn on to a second pickup, the rival keeps heading there when the first is taken.
    Boost& again = make_pickup(Boost_Enum::Energy, {-5, 0, 5});
    again.object().parent()->get_component_in_children<Boost_Distance>()->on_trigger_enter(rival_body);
    // The later draw replaces the earlier one. When the player then takes the first pickup, only a
    // rival still heading for that one may be let go, so this rival keeps its state and its
    // destination at 15.
    far_pull.on_trigger_enter(rival_body);
    again.Trigger_Players(player.object());
    EXPECT_TRUE(patrol.Bonus_State);
    EXPECT_EQ(patrol.agent->destination().x, 15.0f);
}

// A pickup off the street cannot be reached: the rival drawn to it walks to the nearest street point, and
// once it stands there without the pickup it steers by itself again rather than wait for the round's end.
TEST_F(BoostFixture, ARivalStandingWhereItWasDrawnWithoutThePickupSteersAgain) {
    // The ground runs from -60 to 60 in x with its top at height 0, so a pickup at 90 lies 30
    // units past the edge.
    world.system<engine::Navigation>().bake({.ground = {{.centre = {0, -0.5f, 0}, .half_extents = {60, 0.5f, 60}}}});
    start_round();
    Enemy& rival = make_rival({50, 0, 0});
    step();
    Patrol& patrol = *rival.get_component<Patrol>();
    Boost& beyond = make_pickup(Boost_Enum::Pit_2x, {90, 0, 0});
    beyond.object().parent()->get_component_in_children<Boost_Distance>()->on_trigger_enter(
        *rival.get_component<engine::CapsuleCollider>());
    // From 50 the rival has ten units to the edge: too far for half a second, and well within
    // reach of the ten seconds that follow.
    seconds(0.5);
    EXPECT_TRUE(patrol.Bonus_State) << "still walking to it";
    seconds(10.0);
    EXPECT_FALSE(patrol.Bonus_State);
    EXPECT_NE(beyond.object().parent(), nullptr) << "the pickup still lies there";
}

TEST_F(BoostFixture, TheSpawnerPutsAtMostOnePickupOnEachPoint) {
    start_round();
    std::map<std::string, engine::Object*> kinds;
    // The templates carry the names counted in placed below, since the copies are told apart by
    // name.
    for (const char* name : {"Energy", "Pit_2x", "Pit_4x", "Half"}) {
        kinds[name] = &world.create_template(name, &templates);
    }
    struct Case {
        int points, energy, pit_2x, pit_4x, half;
        size_t filled;
    };
    const Case cases[] = {
        {6, 1, 2, 2, 1, 6}, // as many pickups as points: one on each
        {8, 2, 1, 0, 1, 4},
        {3, 2, 2, 1, 0, 3}, // more than points: every point filled, the rest left out
        {4, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        engine::Object& spawner_object = world.create_object("Boost_Spawner");
        // Kept inactive while the points and numbers are set, so the spawner starts only when they
        // are complete.
        spawner_object.set_active(false);
        for (int i = 0; i < c.points; ++i) {
            // The points are five units apart, so a pickup's position shows whether it stands on
            // its own point.
            world.create_object("Spawn_Point", &spawner_object).set_position({i * 5.0f, 0, 50});
        }
        auto& spawner = spawner_object.add_component<Boost_Spawner>();
        spawner.Energy_Boost = kinds["Energy"];
        spawner.Pit_2x = kinds["Pit_2x"];
        spawner.Pit_4x = kinds["Pit_4x"];
        spawner.Half = kinds["Half"];
        spawner.Energy_Number = c.energy;
        spawner.Pit_2x_Number = c.pit_2x;
        spawner.Pit_4x_Number = c.pit_4x;
        spawner.Half_Number = c.half;
        // The pickups are placed during this call: the checks below run without a step in between.
        spawner_object.set_active(true);
        // The test never fills this list, so it shows that the spawner gathered its points from
        // its own children.
        ASSERT_EQ(spawner.Spawn_Points.size(), static_cast<size_t>(c.points));
        size_t filled = 0;
        std::map<std::string, int> placed;
        for (engine::Object* point : spawner_object.children()) {
            EXPECT_LE(point->child_count(), 1u);
            for (engine::Object* pickup : point->children()) {
                ++filled;
                ++placed[pickup->name];
                EXPECT_EQ(pickup->position(), point->position());
            }
        }
        EXPECT_EQ(filled, c.filled) << c.points << " points";
        // The number of each kind is fixed only when all of them fit. With 3 points for 5 pickups,
        // just the total is checked, and which kinds are left out stays open.
        if (c.filled == static_cast<size_t>(c.energy + c.pit_2x + c.pit_4x + c.half)) {
            EXPECT_EQ(placed["Energy"], c.energy);
            EXPECT_EQ(placed["Pit_2x"], c.pit_2x);
            EXPECT_EQ(placed["Pit_4x"], c.pit_4x);
            EXPECT_EQ(placed["Half"], c.half);
        }
        // The whole spawner goes with its points and pickups, so the next case starts with a fresh
        // one.
        world.remove(spawner_object);
        step();
    }
}

TEST_F(BoostFixture, PickupsSoundAtThePickupByKindAndHalvingIsSilent) {
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    audio.load_sound_bank(assets);
    Build_Sound_Manager(world);
    start_round();
    // Both leaders stand far from the place of the pickups, so only the direct call can take one
    // and each case has one taker.
    Player& player = make_player({-50, 0, -50});
    Enemy& rival = make_rival({50, 0, 50});
    step();
    struct Case {
        Boost_Enum kind;
        bool by_rival;
        const char* clip; // null: silent
    };
    // Both multiplying pickups share one clip, and the clip does not depend on whether the player
    // or a rival is the taker.
    const Case cases[] = {
        {Boost_Enum::Energy, false, "Boost_Energy"}, {Boost_Enum::Pit_2x, false, "Boost_X2"},
        {Boost_Enum::Pit_4x, false, "Boost_X2"},     {Boost_Enum::Half, false, nullptr},
        {Boost_Enum::Energy, true, "Boost_Energy"},  {Boost_Enum::Pit_4x, true, "Boost_X2"},
    };
    for (const Case& c : cases) {
        const engine::Vec3 at{7, 0, 3};
        make_pickup(c.kind, at).Trigger_Players(c.by_rival ? rival.object() : player.object());
        std::vector<engine::AudioSource*> playing;
        // The search covers every source in the world, so a second sound started by the same
        // pickup would be counted too.
        for (engine::AudioSource* source : world.find_components<engine::AudioSource>()) {
            if (source->is_playing()) {
                playing.push_back(source);
            }
        }
        if (c.clip == nullptr) {
            EXPECT_TRUE(playing.empty());
        } else {
            ASSERT_EQ(playing.size(), 1u) << c.clip;
            // Needed before the comparison below: with a missing clip, an unset id on both sides
            // could look like a match.
            ASSERT_NE(audio.find_clip(c.clip), engine::AudioClipId{}) << "the bank holds " << c.clip;
            EXPECT_EQ(playing[0]->clip, audio.find_clip(c.clip));
            EXPECT_EQ(playing[0]->object().position(), at);
        }
        // A sound still playing in the next case would raise the count there above one.
        seconds(1.5); // the sound ends and its player goes back to the pool
    }
}

// The popup starts over the taker's crowd count, apart from it, and only where it is clear of the joystick:
// in view and above the screen's lower third.
TEST(BoostPopup, StartsOverTheCrowdCountAndClearOfTheJoystick) {
    engine::World world;
    engine::Object& eye = world.create_object("Camera");
    eye.set_position({0, 20, -20});
    eye.set_local_rotation(engine::Quat::euler({45, 0, 0}));
    const engine::Camera& camera = eye.add_component<engine::Camera>();

    engine::Object& leader = world.create_object("Leader");
    engine::Object& count_node = world.create_object("Size_Text", &leader);
    count_node.set_local_position({0, 3.29f, 0});
    auto& count = count_node.add_component<engine::TextLabel>();
    count.text = "125";
    count.font_size = 1.4f;
    engine::Object& popup_node = world.create_object("Popup");
    auto& popup = popup_node.add_component<engine::TextLabel>();
    popup.text = "Enerji Bonusu!";
    popup.font_size = 1.0f;
    const engine::Vec3 at = Boost::Popup_Point(leader, &count, popup.font_size);
    // Both labels are compared as boxes on the screen, because two texts apart in the world can
    // still cover each other in the camera's view.
    const Crowd_Labels::Box count_box = Crowd_Labels::Label_Box(camera, count, count_node.position());
    const Crowd_Labels::Box popup_box = Crowd_Labels::Label_Box(camera, popup, at);
    EXPECT_FALSE(popup_box.overlaps(count_box));
    // Screen heights grow upwards here, so a bottom edge above the other's top edge means higher
    // up.
    EXPECT_GT(popup_box.bottom, count_box.top) << "over the count, not under it";
    // Without a count label the popup falls back to a fixed height over the leader.
    EXPECT_EQ(Boost::Popup_Point(leader, nullptr, 1.0f),
              (leader.position() + engine::Vec3{0, Boost::POPUP_OVER_LEADER, 0}));

    const auto width = static_cast<float>(camera.screen().width);
    const auto height = static_cast<float>(camera.screen().height);
    struct Case {
        const char* where;
        // Given as shares of the screen's width and height, with y counted from the bottom, and
        // multiplied by the real size below; values under 0 or over 1 lie outside the view.
        engine::Vec2 pixel; ///< where on the screen the point lies
        float distance;     ///< along the ray through it; negative: behind the camera
        bool clear;
    };
    // The heights 0.36 and 0.3 lie on either side of one third, which pins the edge down closely.
    const Case cases[] = {
        {"the screen's centre", {0.5f, 0.5f}, 20, true},
        {"near the top", {0.5f, 0.95f}, 20, true},
        {"just over the lower third", {0.3f, 0.36f}, 20, true},
        {"on the joystick", {0.5f, 0.2f}, 20, false},
        {"just under the lower third's edge", {0.7f, 0.3f}, 20, false},
        {"off the left edge", {-0.2f, 0.6f}, 20, false},
        {"off the top", {0.5f, 1.2f}, 20, false},
        {"behind the camera", {0.5f, 0.6f}, -20, false},
    };
    for (const Case& each : cases) {
        // Turns the screen place back into a point in the world. At distance -20 the point lies on
        // the same line but behind the camera, so it must be refused although its pixel alone
        // would pass.
        const engine::ScreenRay ray = camera.screen_to_ray({each.pixel.x * width, each.pixel.y * height});
        EXPECT_EQ(Boost::Clear_Of_Joystick(camera, ray.point_at(each.distance)), each.clear) << each.where;
    }
}
