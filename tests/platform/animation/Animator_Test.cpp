/*
 * Drives an Animator through a small controller written as JSON and checks its state, blend, clip
 * time and fired events after steps of chosen lengths. A test sets parameters or calls play, steps
 * the world, and then reads the result, because transitions are decided during a step and not when
 * a parameter is set. The event counter and the world are shared within a test, so hits and
 * elapsed time add up from one run to the next. The later tests cover refused requests, disabled
 * or missing parts, and copies made from a template.
 */
#include "Animation_Fixture.h"
#include "platform/animation/Animators.h"
#include "platform/base/Log.h"

#include <cmath>

namespace {

// One looping clip with an event at 0.5 s, one one-shot punch, a strutting walk with root motion.
const char* const CONTROLLER = R"({
  "name": "Test",
  "parameters": [
    {"name": "Speed", "type": "float"},
    {"name": "Fight", "type": "trigger"},
    {"name": "Grounded", "type": "bool", "default": true},
    {"name": "Stage", "type": "int"}
  ],
  "layers": [{
    "name": "Base",
    "default_state": "Idle",
    "states": [
      {"name": "Idle", "clip": {"name": "Idle", "length": 1.0, "events": [{"time": 0.5, "operation": "Sparkle_It"}]}},
      {"name": "Walking", "clip": {"name": "Walk", "length": 1.0}},
      {"name": "Fight", "clip": {"name": "Punch", "length": 0.8, "looping": false,
                                 "events": [{"time": 0.4, "operation": "Sparkle_It"}]}},
      {"name": "StrutWalking", "speed": 0.5, "clip": {"name": "Strut", "length": 1.0, "root_motion_speed": 2.0}},
      {"name": "Airborne", "clip": {"name": "Fall", "length": 1.0}},
      {"name": "Mystery", "clip": {"name": "Shrug", "length": 1.0, "events": [{"time": 0.1, "operation": "Dance"}]}},
      {"name": "Staged", "clip": {"name": "Stage", "length": 1.0}}
    ],
    "transitions": [
      {"from_any_state": true, "to": "Fight", "blend": 0.2, "conditions": [{"parameter": "Fight", "mode": "trigger"}]},
      {"from": "Idle", "to": "Walking", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]},
      {"from": "Walking", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]},
      {"from": "Fight", "to": "Idle", "exit_time": 1.0},
      {"from": "Walking", "to": "Airborne", "conditions": [{"parameter": "Grounded", "mode": "if_false"}]},
      {"from": "Airborne", "to": "Staged", "exit_time": 0.5, "conditions": [{"parameter": "Stage", "mode": "equals", "threshold": 2}]}
    ]
  }]
})";

TEST_F(AnimationTest, TriggerReadsTrueUntilItsTransitionConsumesIt) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    animator.set_trigger("Fight");
    EXPECT_TRUE(animator.get_bool("Fight")) << "a trigger also reads as a bool";
    // The transition into Fight has no source state and no exit time, so a single step is enough
    // to take it from Idle.
    world.step(STEP);
    EXPECT_EQ(animator.current_state_name(), "Fight");
    EXPECT_FALSE(animator.get_bool("Fight")) << "the transition consumed it";

    // Set again while fighting: no transition leaves Fight on it, so it stays set through the punch.
    animator.set_trigger("Fight");
    run_for(0.5f);
    EXPECT_EQ(animator.current_state_name(), "Fight");
    EXPECT_TRUE(animator.get_bool("Fight"));
    // The reset has to come before the clip ends. Back in Idle, a trigger that was still set would
    // satisfy the transition from any state and start another punch.
    animator.reset_trigger("Fight");
    // Together the two runs last 1.0 s, which is past the end of the 0.8 s clip, so its exit
    // transition to Idle has been taken.
    run_for(0.5f);
    EXPECT_EQ(animator.current_state_name(), "Idle") << "reset before the punch ended: no second punch";
    EXPECT_FALSE(animator.get_bool("Fight"));
}

TEST_F(AnimationTest, TransitionsFollowTheirConditions) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    animator.set_float("Speed", 0.05f);
    world.step(STEP);
    EXPECT_EQ(animator.current_state_name(), "Idle") << "0.05 is not greater than 0.1";
    animator.set_float("Speed", 1.0f);
    world.step(STEP);
    EXPECT_EQ(animator.current_state_name(), "Walking");
    // Grounded is true by default, which keeps the way from Walking to Airborne closed until this
    // line.
    animator.set_bool("Grounded", false);
    world.step(STEP);
    EXPECT_EQ(animator.current_state_name(), "Airborne");
    // The transition to Staged needs both its condition and its exit time. Stage is right from
    // here on, so only the clip holds it back: exit time 0.5 of a 1.0 s clip is 0.5 s, which lies
    // between the checks after 0.4 s and 0.6 s.
    animator.set_integer("Stage", 2);
    run_for(0.4f);
    EXPECT_EQ(animator.current_state_name(), "Airborne") << "exit time 0.5 not reached yet";
    run_for(0.2f);
    EXPECT_EQ(animator.current_state_name(), "Staged");
}

TEST_F(AnimationTest, ExitTimeHoldsTheStateUntilItsClipHasPlayed) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    animator.set_trigger("Fight");
    world.step(STEP);
    ASSERT_EQ(animator.current_state_name(), "Fight");
    run_for(0.75f);
    EXPECT_EQ(animator.current_state_name(), "Fight") << "0.75 s of a 0.8 s clip";
    // Normalized time is clip time divided by clip length, here 0.75 / 0.8 = 0.9375.
    EXPECT_NEAR(animator.normalized_time(), 0.75f / 0.8f, 0.01f);
    run_for(0.1f);
    EXPECT_EQ(animator.current_state_name(), "Idle");
    // Idle has a Sparkle_It event too, but at 0.5 s, and only about 0.05 s have been spent there
    // since the punch ended. The one hit is therefore the punch event at 0.4 s.
    EXPECT_EQ(counter->Hits, 1) << "one punch event in one play of the fight clip";
}

TEST_F(AnimationTest, TransitionBlendIsReadableByTheClient) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    animator.set_trigger("Fight");
    // This step takes the transition but does not yet move the blend. The second step brings the
    // weight to 0.1 / 0.2 = 0.5 and the third to 1, and at that point the previous state is let go
    // and its name reads as empty.
    world.step(0.1f);
    EXPECT_EQ(animator.previous_state_name(), "Idle");
    world.step(0.1f);
    EXPECT_NEAR(animator.blend_weight(), 0.5f, 1e-4f) << "0.1 s into a 0.2 s blend";
    world.step(0.1f);
    EXPECT_FLOAT_EQ(animator.blend_weight(), 1.0f);
    EXPECT_EQ(animator.previous_state_name(), "");
}

// The runs end at 0.45, 0.55, 1.4 and 3.0 s, so the events at 0.5, 1.5 and 2.5 s give 0, 1, 1 and
// 3 hits.
TEST_F(AnimationTest, EventFiresOncePerLoopAtItsTime) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    run_for(0.45f);
    EXPECT_EQ(counter->Hits, 0);
    run_for(0.1f);
    EXPECT_EQ(counter->Hits, 1) << "crossed 0.5 s";
    run_for(0.85f);
    EXPECT_EQ(counter->Hits, 1) << "at 1.4 s the second loop has not reached its event";
    run_for(1.6f);
    EXPECT_EQ(counter->Hits, 3) << "3 s: three loops, three events";
    // Normalized time keeps counting through the loops and does not wrap to 0. The tolerance takes
    // up the rounding of many small steps.
    EXPECT_NEAR(animator.normalized_time(), 3.0f, 0.02f);
}

TEST_F(AnimationTest, BigStepsFireEachCrossedLoopUpToTheCap) {
    struct Case {
        float step;
        int hits;
    };
    // An event exactly at the end of a step belongs to that step, which is why 0.5 s gives one hit
    // and 2.5 s gives three. A step of 20 s passes twenty event times, and the hits stop at the
    // constant.
    const Case cases[] = {
        {0.4f, 0},
        {0.5f, 1},
        {2.5f, 3}, // events at 0.5, 1.5 and 2.5
        {20.0f, engine::Animator::MAX_EVENT_LOOPS_PER_STEP},
    };
    for (const Case& c : cases) {
        // Each case needs its own world, because the step must start at clip time 0 and the hits
        // must start at 0.
        engine::World fresh;
        engine::Object& object = fresh.create_object("Character");
        Event_Counter& hits = object.add_component<Event_Counter>();
        object.add_component<engine::Animator>(controller_from(CONTROLLER));
        fresh.step(c.step);
        EXPECT_EQ(hits.Hits, c.hits) << "one step of " << c.step << " s";
    }
}

TEST_F(AnimationTest, PlayStartsAStateFromANormalizedTime) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    // The arguments are the state, the layer and the normalized start. Idle's clip is 1 s long, so
    // here the normalized time equals seconds.
    animator.play("Idle", 0, 0.6f);
    world.step(STEP);
    EXPECT_NEAR(animator.normalized_time(), 0.6f + STEP, 1e-4f);
    run_for(0.3f);
    EXPECT_EQ(counter->Hits, 0) << "the event at 0.5 lies before the start";
    // This takes the clip from about 0.9 to 1.6 s, across the event of the second loop at 1.5 s.
    run_for(0.7f);
    EXPECT_EQ(counter->Hits, 1);

    // Playing the state that is already current starts it again from the given time.
    animator.play("Idle", 0, 0.5f);
    world.step(STEP);
    EXPECT_EQ(counter->Hits, 2) << "an event at the very start time fires";
}

TEST_F(AnimationTest, RootMotionCarriesTheObjectAlongItsFacing) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    node->set_local_rotation(engine::Quat::euler({0.0f, 90.0f, 0.0f})); // facing +x
    animator.apply_root_motion = true;
    animator.speed = 2.0f;
    animator.play("StrutWalking");
    // The distance is 2 units/s times a clip rate of 2 * 0.5 = 1, times 0.5 s, which makes 1 unit.
    world.step(0.5f);
    // 2 units/s of clip time; the animator plays at 2 and the state at 0.5, so clip time runs at 1.
    EXPECT_NEAR(node->position().x, 1.0f, 1e-4f);
    // Motion that ignored the object's rotation would show up on z and not on x.
    EXPECT_NEAR(node->position().z, 0.0f, 1e-4f);

    animator.apply_root_motion = false;
    world.step(0.5f);
    EXPECT_NEAR(node->position().x, 1.0f, 1e-4f) << "root motion off: the clip plays in place";
}

TEST_F(AnimationTest, ZeroTimeScaleHoldsThePose) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    world.time().time_scale = 0.0f;
    // At normal speed the first step would start the punch. With a time scale of 0, steps neither
    // take transitions nor advance the clip.
    animator.set_trigger("Fight");
    run_for(1.0f);
    EXPECT_EQ(animator.current_state_name(), "Idle");
    EXPECT_FLOAT_EQ(animator.normalized_time(), 0.0f);
}

TEST_F(AnimationTest, BadRequestsWarnOncePerNameAndChangeNothing) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    engine::LogCapture log;
    animator.play("Dance");
    animator.play("Dance");
    // No parameter has this name. The second call passes another value and still adds no warning,
    // since warnings are kept apart by name and not by value.
    animator.set_float("Sped", 1.0f);
    animator.set_float("Sped", 2.0f);
    animator.set_float("Fight", 1.0f);
    // The controller has a single layer, number 0, so layer 3 is refused even though the state
    // name is right.
    animator.play("Idle", 3);
    // Reading a parameter as the wrong type gives false and a warning of its own, which is counted
    // below.
    EXPECT_FALSE(animator.get_bool("Speed"));
    EXPECT_EQ(log.count(engine::LogItem::ANIMATOR_REQUEST_REFUSED, "'Dance'"), 1);
    EXPECT_EQ(log.count(engine::LogItem::ANIMATOR_REQUEST_REFUSED, "'Sped'"), 1);
    EXPECT_EQ(log.count(engine::LogItem::ANIMATOR_REQUEST_REFUSED, "is a trigger, not a float"), 1);
    EXPECT_EQ(log.count(engine::LogItem::ANIMATOR_REQUEST_REFUSED, "no layer 3"), 1);
    EXPECT_EQ(log.count(engine::LogItem::ANIMATOR_REQUEST_REFUSED, "is a float, not a bool"), 1);
    EXPECT_EQ(animator.current_state_name(), "Idle");
    EXPECT_FALSE(animator.get_bool("Fight"));
}

TEST_F(AnimationTest, AnimatorWithoutAControllerWarnsOnceAndStaysStill) {
    // The capture starts before the animator is made, so a warning given at creation would be
    // counted too. Setting a parameter, playing a state and stepping share one warning between
    // them.
    engine::LogCapture log;
    engine::Animator& animator = animated(nullptr);
    animator.set_float("Speed", 1.0f);
    animator.play("Idle");
    run_for(0.5f);
    EXPECT_EQ(animator.current_state_name(), "");
    EXPECT_EQ(log.count(engine::LogItem::ANIMATOR_NO_CONTROLLER), 1);
}

TEST_F(AnimationTest, EventWithoutAnAnsweringComponentWarnsOnce) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    engine::LogCapture log;
    animator.play("Mystery");
    // The event at 0.1 s comes round at 0.1, 1.1 and 2.1 s, so three unanswered events lead to one
    // warning.
    run_for(2.5f);
    EXPECT_EQ(log.count(engine::LogItem::ANIMATOR_REQUEST_REFUSED, "animation event 'Dance'"), 1);
}

TEST_F(AnimationTest, EventsSkipDisabledComponents) {
    animated(controller_from(CONTROLLER));
    counter->set_enabled(false);
    engine::LogCapture log;
    run_for(0.6f);
    EXPECT_EQ(counter->Hits, 0);
    // A disabled component counts as not answering, so the event at 0.5 s ends in the same warning
    // as one that nobody handles.
    EXPECT_EQ(log.count(engine::LogItem::ANIMATOR_REQUEST_REFUSED, "'Sparkle_It'"), 1);
}

TEST_F(AnimationTest, DisabledAndRemovedAnimatorsStopAdvancing) {
    engine::Animator& animator = animated(controller_from(CONTROLLER));
    engine::Animators& animators = world.system<engine::Animators>();
    EXPECT_EQ(animators.count(), 1u);
    animator.set_enabled(false);
    run_for(0.6f);
    EXPECT_FLOAT_EQ(animator.normalized_time(), 0.0f);
    EXPECT_EQ(animators.count(), 0u);
    animator.set_enabled(true);
    // The 0.6 s spent disabled are not made up for: the clip goes on from 0 and stands at 0.1
    // after this step.
    world.step(0.1f);
    EXPECT_NEAR(animator.normalized_time(), 0.1f, 1e-5f);

    world.remove(*node);
    // The count is read after a step, so that the removal has taken effect.
    world.step(STEP);
    EXPECT_EQ(animators.count(), 0u);
}

TEST_F(AnimationTest, TemplateCopiesAnimateOnTheirOwn) {
    engine::Object& prefab = world.create_template("Follower");
    prefab.add_component<Event_Counter>();
    prefab.add_component<engine::Animator>(controller_from(CONTROLLER));
    engine::Object& first = world.instantiate(prefab);
    engine::Object& second = world.instantiate(prefab);
    // Only the first copy gets the speed. The second staying in Idle shows that parameters belong
    // to each animator and not to the controller.
    first.get_component<engine::Animator>()->set_float("Speed", 1.0f);
    world.step(STEP);
    EXPECT_EQ(first.get_component<engine::Animator>()->current_state_name(), "Walking");
    EXPECT_EQ(second.get_component<engine::Animator>()->current_state_name(), "Idle");
    // Two copies are counted and not three, because the animator on the template itself does not
    // take part.
    EXPECT_EQ(world.system<engine::Animators>().count(), 2u);
}

} // namespace
