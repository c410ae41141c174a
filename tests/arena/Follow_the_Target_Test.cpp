/*
 * Steps a crowd world that has a main camera and checks how the camera trails the leader and
 * widens its view. The fixture makes the camera with its parts switched off, and making the player
 * switches them on and sets the follow target, so tests make the player before stepping. Crowd
 * size is changed by adding or removing children of the player's crowd object, and its effect is
 * read from the field of view after a step.
 */
#include "arena/Camera_Transparent.h"
#include "arena/Follow_the_Target.h"
#include "arena/HideObjects.h"
#include "crowd/Crowd_Fixture.h"
#include "platform/render/Camera.h"

namespace {

constexpr engine::Vec3 CAMERA_START{0, 20, -12};

class FollowFixture : public CrowdFixture {
  protected:
    // Must stay ahead of the two references below: members are initialised in this order, and
    // those look up components on the object made here.
    engine::Object& camera_object = make_camera();
    engine::Camera& camera = *camera_object.get_component<engine::Camera>();
    Follow_the_Target& follow = *camera_object.get_component<Follow_the_Target>();

    engine::Object& make_camera() {
        engine::Object& node = world.create_object("Main Camera");
        node.set_tag(engine::Camera::MAIN_TAG);
        auto& lens = node.add_component<engine::Camera>();
        node.set_position(CAMERA_START);
        node.look_at({});
        auto& trail = node.add_component<Follow_the_Target>();
        trail._camera = lens;
        trail.offset = {0, 18, -10};
        // The three parts start disabled so that the first test can tell they were switched on by
        // the leader.
        trail.set_enabled(false);
        node.add_component<HideObjects>().set_enabled(false);
        node.add_component<Camera_Transparent>().set_enabled(false);
        return node;
    }

    void grow_crowd(int size) {
        // Adds to the followers already there, so a test wanting an exact size must clear the
        // crowd first.
        for (int i = 0; i < size; ++i) {
            world.create_object("Follower", &player_crowd);
        }
    }
};

} // namespace

TEST_F(FollowFixture, TheLeaderSwitchesTheCameraPartsOnAndPointsTheFollowAtItself) {
    Player& player = make_player();
    EXPECT_TRUE(follow.enabled());
    EXPECT_TRUE(camera_object.get_component<HideObjects>()->enabled());
    EXPECT_TRUE(camera_object.get_component<Camera_Transparent>()->enabled());
    EXPECT_EQ(follow.target.get(), &player.object());
}

TEST_F(FollowFixture, TheCameraClosesATenthOfTheGapEveryFrameAndKeepsItsRotation) {
    Player& player = make_player({3, 0, 4});
    const engine::Quat authored = camera_object.rotation();
    engine::Vec3 expected = CAMERA_START;
    for (int frame = 0; frame < 3; ++frame) {
        world.step_fixed();
        const engine::Vec3 wanted = player.object().position() + follow.offset;
        // Repeats the rule on its own copy. For a leader standing at (3, 0, 4) the camera wants
        // (3, 18, -6), so from (0, 20, -12) the first frame reaches (0.3, 19.8, -11.4).
        expected = expected + (wanted - expected) * 0.1f;
        EXPECT_NEAR(engine::distance(camera_object.position(), expected), 0.0f, 1e-3f) << "frame " << frame;
    }
    EXPECT_NEAR(camera_object.forward().dot(authored.rotate(engine::Vec3::forward())), 1.0f, 1e-5f);
    // The share is per frame: a frame twice as long closes the same tenth.
    const engine::Vec3 before = camera_object.position();
    world.step(world.time().fixed_step * 2);
    const engine::Vec3 wanted = player.object().position() + follow.offset;
    EXPECT_NEAR(engine::distance(camera_object.position(), before + (wanted - before) * 0.1f), 0.0f, 1e-3f);
}

TEST_F(FollowFixture, TheViewWidensByTheCrowdSizeUpToItsCap) {
    struct Case {
        int crowd;
        float start_fov;
        float degrees_per_second; // 0: the view must not change
    };
    // Sizes 49 and 50, 74 and 75, 99 and 100 lie on either side of a change of band; the rows with
    // rate 0 start at or above their band's cap.
    const Case cases[] = {
        {0, 60, 40},    {49, 74, 40},  {50, 60, 20},    {74, 74, 20}, {75, 79.9f, 20},
        {99, 80.5f, 0}, {100, 84, 20}, {150, 85.5f, 0}, {10, 75, 0},  {60, 74.5f, 0},
    };
    make_player();
    world.step_fixed();
    for (const Case& c : cases) {
        // Loops over a copy of the child list, because removing a follower changes the original.
        for (engine::Object* follower : std::vector<engine::Object*>(player_crowd.children())) {
            world.remove(*follower);
        }
        world.step_fixed();
        grow_crowd(c.crowd);
        // Set after the clearing step, so whatever that step did to the view is overwritten and
        // only the next one is measured.
        camera.field_of_view = c.start_fov;
        world.step_fixed();
        EXPECT_NEAR(camera.field_of_view, c.start_fov + c.degrees_per_second * world.time().delta, 1e-4f)
            << "crowd " << c.crowd << " from " << c.start_fov;
    }
}

TEST_F(FollowFixture, TheViewNeverNarrowsAndEndsAtMostOneStepAboveItsCap) {
    make_player();
    grow_crowd(100);
    camera.field_of_view = 60;
    for (int frame = 0; frame < 120; ++frame) {
        world.step_fixed();
    }
    // The widening of one frame at 20 degrees a second. A view just short of the cap still gets
    // the whole step, so it can end up to this much above 85.
    const float step = 20 * world.time().fixed_step;
    EXPECT_GT(camera.field_of_view, 85.0f);
    EXPECT_LE(camera.field_of_view, 85.0f + step + 1e-4f);
    const float widest = camera.field_of_view;
    for (engine::Object* follower : std::vector<engine::Object*>(player_crowd.children())) {
        world.remove(*follower);
    }
    for (int frame = 0; frame < 30; ++frame) {
        world.step_fixed();
    }
    EXPECT_FLOAT_EQ(camera.field_of_view, widest) << "a shrinking crowd does not narrow the view";
}

TEST_F(FollowFixture, WithTheLeaderGoneTheCameraStaysAndItsViewIsLeftAlone) {
    Player& player = make_player({5, 0, 5});
    for (int frame = 0; frame < 10; ++frame) {
        world.step_fixed();
    }
    world.remove(player.object());
    // The baseline is taken one step after the removal, so the frames that follow are compared
    // with a settled state.
    world.step_fixed();
    const engine::Vec3 here = camera_object.position();
    const float fov = camera.field_of_view;
    for (int frame = 0; frame < 30; ++frame) {
        world.step_fixed();
    }
    // Exact equality on purpose: a camera still easing towards a stale target would drift by a
    // small amount each frame.
    EXPECT_EQ(camera_object.position(), here);
    EXPECT_EQ(camera.field_of_view, fov);
}
