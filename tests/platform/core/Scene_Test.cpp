/*
 * Puts small worlds through object lookups, parent and child transforms, scene loading and frame
 * steps, and checks the state they leave behind. Worlds are local to a test, or to one case of it,
 * so nothing carries over. The scene and frame tests attach components whose update asks for a
 * scene or throws, and a step then runs them. Refusals and caught exceptions are seen through a
 * LogCapture, which has to exist before the call whose messages it counts.
 */
#include "Probe.h"
#include "platform/base/Log.h"

#include <functional>
#include <gtest/gtest.h>

using engine::Object;
using engine::Ref;
using engine::World;

TEST(Lookups, ByNamePathTagAndComponentSeeActiveObjectsOnly) {
    World world;
    Object& canvas = world.create_object("Canvas");
    Object& joystick = world.create_object("Variable_Joystick", &canvas);
    Object& hidden = world.create_object("Hidden", &canvas);
    // From here on world lookups pass over this object, while lookups from its parent can still
    // reach it.
    hidden.set_active(false);
    joystick.set_tag("Joy");
    joystick.add_component<Probe>();
    hidden.add_component<Probe>();

    // The same object is found by its full path, with names joined by slashes, and by its bare
    // name.
    EXPECT_EQ(world.find("Canvas/Variable_Joystick"), &joystick);
    EXPECT_EQ(world.find("Variable_Joystick"), &joystick);
    EXPECT_EQ(world.find("Hidden"), nullptr);
    EXPECT_EQ(world.find("Canvas/Hidden"), nullptr);
    EXPECT_EQ(canvas.find_child("Hidden"), &hidden) << "child lookups include inactive objects";
    EXPECT_EQ(world.find_with_tag("Joy"), &joystick);
    EXPECT_EQ(world.find_components<Probe>().size(), 1u);
    // Passing true counts the hidden object's probe as well, hence 2 here against 1 for the world
    // lookup above.
    EXPECT_EQ(canvas.get_components_in_children<Probe>(true).size(), 2u);
    EXPECT_EQ(joystick.path(), "Canvas/Variable_Joystick");

    joystick.set_tag("Untagged");
    EXPECT_EQ(world.find_with_tag("Joy"), nullptr);
}

TEST(Hierarchy, WorldTransformsComposeThroughParents) {
    World world;
    Object& parent = world.create_object("parent");
    parent.set_local_position({10, 0, 0});
    parent.set_local_rotation(engine::Quat::angle_axis(90.0f, engine::Vec3::up()));
    parent.set_local_scale({2, 2, 2});
    Object& child = world.create_object("child", &parent);
    child.set_local_position({0, 0, 1});
    // The child's local z of 1 is scaled to 2, the quarter turn about up carries it onto x, and
    // the parent's 10 is added: x 12, z 0.
    const engine::Vec3 p = child.position();
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);

    child.set_position({0, 5, 0});
    EXPECT_NEAR(child.position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(child.position().x, 0.0f, 1e-4f);

    // With true the world position is kept, so y stays 5 although the parent's pose no longer
    // applies.
    child.set_parent(nullptr, true);
    EXPECT_NEAR(child.position().y, 5.0f, 1e-4f);
    EXPECT_EQ(parent.child_count(), 0u);
}

TEST(Hierarchy, SiblingOrderAndCycleRefusal) {
    World world;
    Object& group = world.create_object("group");
    Object& a = world.create_object("a", &group);
    Object& b = world.create_object("b", &group);
    // Moving b to the front pushes a from index 0 to 1.
    b.set_sibling_index(0);
    EXPECT_EQ(group.child(0), &b);
    EXPECT_EQ(a.sibling_index(), 1u);
    // The group is a's parent, so this would close a loop. The call is refused and the group stays
    // a root.
    group.set_parent(&a);
    EXPECT_EQ(group.parent(), nullptr);
}

TEST(Scenes, LoadByNameAtTheEndOfTheFrameKeepingSurvivors) {
    World world;
    int builds = 0;
    world.register_scene("Main_Menu", [&](World& w) {
        ++builds;
        w.create_object("Menu_Root");
    });
    world.register_scene("Game_Scene", [&](World& w) { w.create_object("Game_Root"); });
    ASSERT_TRUE(world.load_scene_now("Main_Menu"));
    // Created after the menu was loaded, so it belongs to that scene and would go with it if it
    // were not marked to be kept.
    Object& keeper = world.create_object("Keeper");
    world.keep_across_scenes(keeper);
    // A Ref turns false once its object is gone, so it can still be asked after the scene change;
    // a plain pointer could not.
    Ref<Object> menu = world.find("Menu_Root");

    struct Loader : engine::ComponentBase<Loader> {
        bool seen_after_request = false;
        void update() override {
            world().request_scene("Game_Scene");
            seen_after_request = world().find("Menu_Root") != nullptr;
        }
    };
    Loader& loader = world.find("Menu_Root")->add_component<Loader>();
    Ref<Loader> loader_ref = loader;
    // The update in this step requests the scene, and the change is done by the time the step
    // returns.
    world.step_fixed();
    EXPECT_FALSE(menu);
    EXPECT_FALSE(loader_ref);
    EXPECT_EQ(world.scene_name(), "Game_Scene");
    EXPECT_NE(world.find("Game_Root"), nullptr);
    EXPECT_NE(world.find("Keeper"), nullptr);
    EXPECT_EQ(builds, 1);

    engine::LogCapture log;
    // An unknown name is turned down at once: the call returns false and logs the name one time.
    EXPECT_FALSE(world.request_scene("Nowhere"));
    EXPECT_EQ(log.count(engine::LogItem::SCENE_NOT_REGISTERED, "Nowhere"), 1);
}

namespace {
/// Replaces the scene from inside the frame, which the world refuses.
struct Now_Loader : engine::ComponentBase<Now_Loader> {
    ENGINE_COMPONENT(Now_Loader)
    void update() override { world().load_scene_now("Game_Scene"); }
};
} // namespace

TEST(Scenes, LoadingNowInsideAFrameOrABuilderIsRefused) {
    struct Case {
        const char* where;
        std::function<void(World&)> misuse;
    };
    const Case cases[] = {
        {"from an update", [](World& w) { w.step_fixed(); }},
        {"from a scene builder", [](World& w) { w.load_scene_now("Nested"); }},
    };
    for (const Case& c : cases) {
        World world;
        // The menu carries the component that tries to load from its update, so a single step is
        // enough to set off the first case.
        world.register_scene("Main_Menu", [](World& w) { w.create_object("Menu_Root").add_component<Now_Loader>(); });
        world.register_scene("Nested", [](World& w) {
            w.create_object("Nested_Root");
            // Runs while "Nested" is itself still being built, which is the second way to misuse
            // the call.
            w.load_scene_now("Game_Scene");
        });
        world.register_scene("Game_Scene", [](World& w) { w.create_object("Game_Root"); });
        ASSERT_TRUE(world.load_scene_now("Main_Menu"));
        engine::LogCapture log;
        // A release build refuses the misuse with one warning; a debug build stops at it.
#ifdef NDEBUG
        c.misuse(world);
        EXPECT_EQ(log.count(engine::LogItem::SCENE_LOAD_MID_FRAME, "Game_Scene"), 1) << c.where;
        EXPECT_EQ(world.find("Game_Root"), nullptr) << c.where;
        EXPECT_NE(world.scene_name(), "Game_Scene") << c.where;
#elif GTEST_HAS_DEATH_TEST
        // The death test runs the misuse in a child process, so this process's world is untouched
        // and the load below can still be tried.
        EXPECT_DEATH(c.misuse(world), "SCENE_LOAD_MID_FRAME") << c.where;
#endif
        EXPECT_TRUE(world.load_scene_now("Game_Scene")) << c.where << ": between frames the call goes through";
        EXPECT_NE(world.find("Game_Root"), nullptr) << c.where;
    }
}

namespace {
struct Thrower : engine::ComponentBase<Thrower> {
    ENGINE_COMPONENT(Thrower)
    void update() override { throw std::runtime_error("boom"); }
};
} // namespace

TEST(Frame, ExceptionsFromComponentsAreLoggedNotPassedOn) {
    World world;
    world.create_object("bad").add_component<Thrower>();
    engine::LogCapture log;
    EXPECT_NO_THROW(world.step_fixed());
    // The message names the component, the method, the object and the exception's own text.
    EXPECT_EQ(log.count(engine::LogItem::CALL_THREW, "Thrower.update on 'bad' threw: boom"), 1);
}

TEST(Frame, TimeScaleAndUnscaledTime) {
    World world;
    world.time().time_scale = 0.5f;
    world.step(0.2f);
    // The step of 0.2 is scaled by 0.5 to 0.1, while the unscaled values keep the full 0.2.
    EXPECT_FLOAT_EQ(world.time().delta, 0.1f);
    EXPECT_FLOAT_EQ(world.time().unscaled_delta, 0.2f);
    EXPECT_NEAR(world.time().time, 0.1, 1e-6);
    EXPECT_NEAR(world.time().unscaled_time, 0.2, 1e-6);
    world.step(-1.0f);
    EXPECT_EQ(world.time().unscaled_delta, 0.0f) << "a negative frame time is treated as none";
    // The step with negative time still counts as a frame, so the counter reads 2.
    EXPECT_EQ(world.time().frame, 2u);
}
