/*
 * Runs tweens on the objects of a world and compares positions, directions and scales with values
 * worked out for a given moment. A request only registers a tween; the node moves when the world
 * is stepped, so the tests alternate requests with fixed steps. The world, its tween system and
 * one node are shared by the helpers and built afresh for each test. Later tests turn to what ends
 * or alters a tween: loops, delays, completion actions, kills, removed nodes and stopped game
 * time.
 */
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

class TweensTest : public ::testing::Test {
  protected:
    static constexpr float STEP = 0.05f; // exact enough in float for these checks

    void run_for(float seconds) {
        // Adding a half rounds to the nearest frame, so a quotient such as 9.9999 still gives 10
        // frames and not 9.
        const int frames = static_cast<int>(seconds / STEP + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.step(STEP);
        }
    }

    // The world must be declared first: members are initialised in this order, and the two
    // references below are obtained from it.
    engine::World world;
    engine::Tweens& tweens = world.system<engine::Tweens>();
    engine::Object& node = world.create_object("Panel");
};

void expect_near(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(TweensTest, MoveFollowsItsEasingAndEndsOnTheTarget) {
    tweens.move(node, {10, 0, 0}, 1.0f, {.ease = "InQuad"});
    run_for(0.5f);
    // Half time gives 0.5 * 0.5 = 0.25 of the way, so x is 2.5.
    expect_near(node.position(), {2.5f, 0, 0}, "InQuad at half time");
    run_for(0.5f);
    expect_near(node.position(), {10, 0, 0}, "end");
    EXPECT_FALSE(tweens.is_tweening(node));
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweensTest, WorldAndLocalMovesUseTheirOwnSpace) {
    engine::Object& parent = world.create_object("Canvas");
    parent.set_local_position({100, 0, 0});
    node.set_parent(&parent, false);
    engine::Object& other = world.create_object("Row", &parent);
    tweens.move(node, {0, 5, 0}, 1.0f, {.ease = engine::Ease::LINEAR});
    tweens.move(other, {0, 5, 0}, 1.0f, {.ease = engine::Ease::LINEAR, .local = true});
    run_for(1.0f);
    // The parent shifts its children by 100 in x. The world move therefore ends with a local x of
    // -100, while the local move ends at local (0, 5, 0), which is x = 100 in the world.
    expect_near(node.position(), {0, 5, 0}, "world target");
    expect_near(other.position(), {100, 5, 0}, "local target");
}

TEST_F(TweensTest, IdenticalRequestIsDroppedAndADifferentOneReplacesFromTheCurrentValue) {
    for (int frame = 0; frame < 10; ++frame) {
        tweens.move(node, {10, 0, 0}, 1.0f, {.ease = "Linear"}); // a menu re-issuing every frame
        world.step(STEP);
    }
    // Ten steps of 0.05 s are half of the move. Had each request restarted it from the current
    // place, x would be about 4.01, as each frame would cover only a twentieth of what was left.
    expect_near(node.position(), {5, 0, 0}, "the re-issued move neither restarted nor stacked");
    EXPECT_EQ(tweens.count(), 1u);

    tweens.move(node, {10, 0, 0}, 1.0f, {.ease = "OutSine"});
    EXPECT_EQ(tweens.count(), 1u) << "another easing replaces rather than stacks";
    // No step has run since the node reached 5, so the OutSine tween never moved it and this
    // replacement starts there. Half of the way from 5 to -5 is 0.
    tweens.move(node, {-5, 0, 0}, 1.0f, {.ease = "Linear"});
    run_for(0.5f);
    expect_near(node.position(), {0, 0, 0}, "replacement runs from 5 towards -5");
    run_for(0.5f);
    expect_near(node.position(), {-5, 0, 0}, "replacement end");
}

TEST_F(TweensTest, KindsRunSideBySideOnOneNode) {
    tweens.move(node, {0, 0, 4}, 1.0f, {.ease = "Linear"});
    tweens.scale(node, {0, 0, 0}, 2.0f, {.ease = "OutExpo"});
    tweens.rotate_to(node, {0, 90, 0}, 1.0f, {.ease = "Linear"});
    EXPECT_EQ(tweens.count(), 3u);
    // Move and rotation end here, while the scale has a duration of 2 s and is only half done.
    run_for(1.0f);
    expect_near(node.position(), {0, 0, 4}, "move");
    expect_near(node.forward(), {1, 0, 0}, "turned to 90 degrees of yaw");
    EXPECT_TRUE(tweens.is_tweening(node)) << "scale still running";
    run_for(1.0f);
    expect_near(node.local_scale(), {0, 0, 0}, "scale");
    EXPECT_FALSE(tweens.is_tweening(node));
}

TEST_F(TweensTest, RotateByTurnsAFullCircle) {
    const Vec3 axis = Vec3::up();
    for (int frame = 0; frame < 20; ++frame) {
        // A full turn starts and ends in the same orientation, so blending between the two would
        // not move the node at all; the tween has to follow the angle. Repeating the request each
        // frame must not restart it either: after 20 frames it stands at 180 degrees.
        tweens.rotate_by(node, 360.0f, axis, 2.0f, {.ease = engine::Ease::LINEAR});
        world.step(STEP);
    }
    expect_near(node.forward(), {0, 0, -1}, "half way round after 1 s");
    run_for(0.5f);
    expect_near(node.forward(), {-1, 0, 0}, "three quarters");
    run_for(0.5f);
    expect_near(node.forward(), {0, 0, 1}, "full turn");
}

TEST_F(TweensTest, YoyoGoesThereAndBack) {
    node.set_local_position({0, 1, 0});
    for (int frame = 0; frame < 10; ++frame) {
        // The offset is relative and the node has moved since the last frame, so the end point
        // worked out from its present place differs each time. The request must still count as the
        // same one, or the node would climb further with every frame.
        tweens.move_by(node, {0, 0.25f, 0}, 1.0f, {.ease = "Linear", .loop = engine::TweenLoop::YOYO, .loops = -1});
        world.step(STEP);
    }
    expect_near(node.position(), {0, 1.125f, 0}, "up half way");
    // At 1.5 s the second leg is half done, so the node is at the same height as at 0.5 s, now on
    // its way down.
    run_for(1.0f);
    expect_near(node.position(), {0, 1.125f, 0}, "down half way");
    run_for(0.5f);
    expect_near(node.position(), {0, 1.0f, 0}, "back at the start");
    run_for(10.0f);
    EXPECT_TRUE(tweens.is_tweening(node)) << "endless";

    int completions = 0;
    engine::Object& other = world.create_object("Bob");
    // With YOYO, loops counts single legs: 2 means once there and once back, and the action runs
    // after the second leg.
    tweens.move_by(
        other, {2, 0, 0}, 1.0f,
        {.ease = "InOutSine", .loop = engine::TweenLoop::YOYO, .loops = 2, .on_complete = [&] { ++completions; }});
    run_for(1.0f);
    expect_near(other.position(), {2, 0, 0}, "there");
    run_for(1.0f);
    expect_near(other.position(), {0, 0, 0}, "and back");
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, RestartLoopsPlayTheirCountThenComplete) {
    int completions = 0;
    tweens.move(node, {4, 0, 0}, 1.0f, {.ease = "Linear", .loops = 3, .on_complete = [&] { ++completions; }});
    // Two legs of 1 s are over and the third is at its half, which is 2 on the way from 0 to 4.
    // Each leg starts again from 0.
    run_for(2.5f);
    expect_near(node.position(), {2, 0, 0}, "half way through the third leg");
    EXPECT_EQ(completions, 0);
    run_for(0.5f);
    expect_near(node.position(), {4, 0, 0}, "end");
    EXPECT_EQ(completions, 1);
    // Steps on past the end to show that a finished tween does not complete a second time.
    run_for(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, DelayWaitsAndStartsFromWhereTheNodeIsThen) {
    tweens.move(node, {10, 0, 0}, 1.0f, {.ease = "Linear", .delay = 0.5f});
    EXPECT_TRUE(tweens.is_tweening(node)) << "a waiting tween counts as running";
    run_for(0.25f);
    node.set_position({6, 0, 0}); // moved by something else during the delay
    run_for(0.25f);
    expect_near(node.position(), {6, 0, 0}, "still waiting");
    // The start is taken when the delay is over: 6 + (10 - 6) * 0.5 = 8. A start taken at the
    // request would give 5 here.
    run_for(0.5f);
    expect_near(node.position(), {8, 0, 0}, "half way from 6 to 10");
}

TEST_F(TweensTest, CompletionActionRunsOnceAndMayChainAnotherTween) {
    int completions = 0;
    tweens.scale(node, {2, 2, 2}, 0.5f, {.ease = "OutQuart", .on_complete = [&] {
                                             ++completions;
                                             // Starts a tween of the same kind on the same node
                                             // while the old one is still being completed, so the
                                             // system must cope with a new request from inside the
                                             // action, and finishing the old tween must not drop
                                             // the new one.
                                             tweens.scale(node, {1, 1, 1}, 0.5f, {.ease = "Linear"});
                                         }});
    run_for(0.5f);
    EXPECT_EQ(completions, 1);
    expect_near(node.local_scale(), {2, 2, 2}, "first leg done");
    run_for(0.25f);
    // After exactly 0.25 s the scale is 1.5, so the chained tween gained no time from the frame
    // that started it; one extra step would show as 0.1.
    expect_near(node.local_scale(), {1.5f, 1.5f, 1.5f}, "chained tween half way");
    run_for(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, KillStopsWithoutTheCompletionAction) {
    bool completed = false;
    tweens.move(node, {10, 0, 0}, 1.0f, {.ease = "Linear", .on_complete = [&] { completed = true; }});
    tweens.scale(node, {3, 3, 3}, 1.0f);
    run_for(0.5f);
    // Ends the move and the scale together, since no kind is named.
    tweens.kill(node);
    EXPECT_FALSE(tweens.is_tweening(node));
    run_for(1.0f);
    expect_near(node.position(), {5, 0, 0}, "left where it stood");
    EXPECT_FALSE(completed);
}

TEST_F(TweensTest, RemovingANodeEndsItsTweensSilently) {
    engine::Object& follower = world.create_object("Follower");
    bool completed = false;
    tweens.move(follower, {0, -3, 0}, 2.0f, {.on_complete = [&] { completed = true; }});
    tweens.scale(follower, {0, 0, 0}, 2.0f);
    tweens.move(node, {1, 0, 0}, 2.0f);
    // Taken before the removal, so that the test can still ask about the node, and request a tween
    // for it, once it is gone.
    engine::Ref<engine::Object> gone = follower;
    run_for(0.5f);
    world.remove(follower);
    engine::LogCapture log;
    run_for(0.5f);
    EXPECT_EQ(tweens.count(), 1u) << "only the other node's tween is left";
    EXPECT_FALSE(tweens.is_tweening(gone));
    EXPECT_EQ(log.count(engine::LogLevel::WARNING), 0);
    EXPECT_FALSE(completed);

    // Unlike the silent end of running tweens, a new request for a removed node is refused with a
    // warning, and the other node's tween goes on.
    EXPECT_FALSE(tweens.move(gone, {1, 1, 1}, 1.0f));
    EXPECT_EQ(log.count(engine::LogItem::TWEEN_REMOVED_NODE), 1);
    EXPECT_TRUE(tweens.is_tweening(node));
}

TEST_F(TweensTest, RemovalInsideAFrameEndsTheTweenAtTheNextAdvance) {
    struct Remover : engine::ComponentBase<Remover> {
        void update() override { world().remove(object()); }
    };
    engine::Object& follower = world.create_object("Follower");
    tweens.move(follower, {0, -3, 0}, 2.0f);
    follower.add_component<Remover>();
    world.step(STEP); // removal requested in update, applied at the end of this frame
    world.step(STEP);
    EXPECT_EQ(tweens.count(), 0u);
    // A tween matched by slot alone would be taken for one of this new object.
    engine::Object& reuse = world.create_object("Next"); // may take the freed slot
    EXPECT_FALSE(tweens.is_tweening(reuse));
}

TEST_F(TweensTest, UnscaledTweensRunWhileGameTimeIsStopped) {
    engine::Object& menu = world.create_object("Settings_Panel");
    tweens.move(node, {1, 0, 0}, 1.0f, {.ease = "Linear"});
    tweens.move(menu, {1, 0, 0}, 1.0f, {.ease = "Linear", .unscaled = true});
    // The steps still pass 0.05 s each, but scaled to nothing: only the tween that ignores the
    // scale gets ahead.
    world.time().time_scale = 0.0f;
    run_for(0.5f);
    expect_near(node.position(), {0, 0, 0}, "game time stopped");
    expect_near(menu.position(), {0.5f, 0, 0}, "real time runs on");
}

TEST_F(TweensTest, BadRequestsAreRefusedWithAWarning) {
    engine::LogCapture log;
    EXPECT_FALSE(tweens.move(node, {1, 0, 0}, -1.0f));
    EXPECT_FALSE(tweens.rotate_by(node, 90.0f, {0, 0, 0}, 1.0f));
    // A leg without length takes no time, so endless repeats would never let the frame finish. The
    // request is accepted but still warns, which makes the third warning counted below beside the
    // two refusals.
    EXPECT_TRUE(tweens.move(node, {1, 0, 0}, 0.0f, {.loops = -1})) << "zero-length endless tween plays once";
    EXPECT_EQ(log.count(engine::LogLevel::WARNING), 3);
    world.step(STEP);
    expect_near(node.position(), {1, 0, 0}, "a zero-length tween lands at once");
    EXPECT_EQ(tweens.count(), 0u);
}

} // namespace
