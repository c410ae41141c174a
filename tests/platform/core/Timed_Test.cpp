/*
 * Tests the two ways a component can do something later: operations invoked by name after a delay,
 * and coroutine routines that wait on game time, real time, the next frame or a condition. A
 * Clocked component logs what ran, often with the frame number, while the test drives the world in
 * steps of 0.1 s and compares the log. Setting time_scale to 0 separates the two clocks, as steps
 * then advance only real time. Calls and routines belong to their component, so several tests end
 * the host and then check that the scheduler holds nothing for it.
 */
#include "platform/base/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Routine;
using engine::World;

namespace {

struct Clocked : engine::ComponentBase<Clocked> {
    ENGINE_COMPONENT(Clocked)
    std::vector<std::string> events;
    // Polled by the last wait in Sequence, which stays suspended until a test sets this.
    bool ready = false;

    // The frame number in the entry lets a test check when the call ran, not only that it did.
    void Ring() { events.push_back("ring@" + std::to_string(world().time().frame)); }
    void Chime() { events.push_back("chime"); }
    // Lists the operations that invoke and cancel_invoke can find by their names as strings.
    ENGINE_OPERATIONS(Clocked, Ring, Chime)

    Routine Sequence() {
        events.push_back("begin");
        co_await engine::wait_seconds(0.5);
        events.push_back("game@" + std::to_string(world().time().frame));
        co_await engine::wait_real_seconds(0.5);
        events.push_back("real@" + std::to_string(world().time().frame));
        co_await engine::next_frame();
        events.push_back("frame@" + std::to_string(world().time().frame));
        co_await engine::wait_until([this] { return ready; });
        events.push_back("ready");
    }
    // Waits on real time first and game time second, so a world with time_scale 0 gets through the
    // first wait and stays in the second.
    Routine Real_Only() {
        co_await engine::wait_real_seconds(0.1);
        events.push_back("real");
        co_await engine::wait_seconds(0.1);
        events.push_back("game");
    }
    ENGINE_ROUTINES(Clocked, Sequence, Real_Only)
};

Clocked& make_clocked(World& world) {
    return world.create_object("clock").add_component<Clocked>();
}

// With the default delta, n frames from a fresh world bring game time to n * 0.1 s at time_scale
// 1.
void step_frames(World& world, int frames, float delta = 0.1f) {
    for (int i = 0; i < frames; ++i) {
        world.step(delta);
    }
}

} // namespace

TEST(TimedCalls, RunAfterTheirDelayInGameTimeAndInDueOrder) {
    World world;
    Clocked& clock = make_clocked(world);
    // Invoked in the reverse of due order: at 0.1 s a frame, 0.15 falls due in frame 2 and 0.25 in
    // frame 3.
    clock.invoke("Ring", 0.25);
    clock.invoke("Chime", 0.15);
    EXPECT_TRUE(clock.is_invoking("Ring"));
    step_frames(world, 1);
    EXPECT_TRUE(clock.events.empty());
    step_frames(world, 1); // t = 0.2
    EXPECT_EQ(clock.events, (std::vector<std::string>{"chime"}));
    step_frames(world, 1); // t = 0.3
    EXPECT_EQ(clock.events, (std::vector<std::string>{"chime", "ring@3"}));
    EXPECT_FALSE(clock.is_invoking());
}

TEST(TimedCalls, StopAtTimeScaleZeroAndAreDroppedWithTheirComponent) {
    World world;
    Clocked& clock = make_clocked(world);
    clock.invoke("Ring", 0.1);
    world.time().time_scale = 0.0f;
    // Ten frames add no game time, so the call stays pending instead of being lost and runs once
    // the scale is back at 1.
    step_frames(world, 10);
    EXPECT_TRUE(clock.events.empty());
    world.time().time_scale = 1.0f;
    step_frames(world, 1);
    EXPECT_EQ(clock.events.size(), 1u);

    Clocked& other = make_clocked(world);
    other.invoke("Ring", 0.1);
    world.remove(other.object());
    step_frames(world, 3);
    // The first clock's call has already run, so a count of 0 shows that the removed component's
    // call is gone.
    EXPECT_EQ(world.scheduler().call_count(), 0u);
}

TEST(TimedCalls, CancelAndUnknownOperation) {
    World world;
    Clocked& clock = make_clocked(world);
    clock.invoke("Ring", 0.1);
    clock.invoke("Chime", 0.1);
    clock.cancel_invoke("Ring");
    engine::LogCapture log;
    // An unknown name is logged together with the name, and the Chime already pending still runs.
    clock.invoke("Nope", 0.1);
    step_frames(world, 2);
    EXPECT_EQ(clock.events, (std::vector<std::string>{"chime"}));
    EXPECT_EQ(log.count(engine::LogItem::TIMED_CALL_NO_OPERATION, "'Nope'"), 1);
}

TEST(Routines, WaitGameRealFrameAndCondition) {
    World world;
    Clocked& clock = make_clocked(world);
    clock.start_routine(clock.Sequence());
    EXPECT_EQ(clock.events, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    step_frames(world, 5); // t = 0.5
    EXPECT_EQ(clock.events.back(), "game@5");
    // The real-time wait starts in frame 5, when the game wait ended, so its 0.5 s are over in
    // frame 10.
    step_frames(world, 5);
    EXPECT_EQ(clock.events.back(), "real@10");
    step_frames(world, 1);
    EXPECT_EQ(clock.events.back(), "frame@11");
    step_frames(world, 3);
    EXPECT_EQ(clock.events.back(), "frame@11");
    clock.ready = true;
    step_frames(world, 1);
    EXPECT_EQ(clock.events.back(), "ready");
    EXPECT_EQ(world.scheduler().routine_count(), 0u);
}

TEST(Routines, RealTimeWaitsRunAtTimeScaleZeroButGameWaitsDoNot) {
    World world;
    Clocked& clock = make_clocked(world);
    EXPECT_NE(clock.start_routine_named("Real_Only"), 0u);
    world.time().time_scale = 0.0f;
    step_frames(world, 3);
    EXPECT_EQ(clock.events, (std::vector<std::string>{"real"}));
    // Thirty more frames are 3 s of real time but no game time, so the 0.1 s game wait does not
    // end.
    step_frames(world, 30);
    EXPECT_EQ(clock.events.size(), 1u);
    world.time().time_scale = 1.0f;
    step_frames(world, 2);
    EXPECT_EQ(clock.events, (std::vector<std::string>{"real", "game"}));
}

TEST(Routines, EndWhenTheHostIsDeactivatedOrRemoved) {
    World world;
    Clocked& first = make_clocked(world);
    first.start_routine(first.Sequence());
    first.object().set_active(false);
    // Activating the host again does not bring the routine back: after 20 steps the log still
    // holds only "begin".
    first.object().set_active(true);
    step_frames(world, 20);
    EXPECT_EQ(first.events, (std::vector<std::string>{"begin"}));

    Clocked& second = make_clocked(world);
    second.start_routine(second.Sequence());
    world.remove(second.object());
    step_frames(world, 20);
    EXPECT_EQ(world.scheduler().routine_count(), 0u);
}

// The scheduler keeps a count of routines per host so that removals skip hosts without any: a host whose
// routine ended and who starts another, and a host next to others, must still have its routines ended.
TEST(Routines, EachHostsRoutinesEndWithItWhateverOthersRun) {
    World world;
    Clocked& keeper = make_clocked(world);
    Clocked& leaver = make_clocked(world);
    keeper.start_routine(keeper.Sequence());
    leaver.start_routine(leaver.Real_Only());
    step_frames(world, 5); // Real_Only has finished and been swept
    EXPECT_EQ(leaver.events, (std::vector<std::string>{"real", "game"}));
    leaver.start_routine(leaver.Sequence());
    world.remove(leaver.object());
    step_frames(world, 20);
    EXPECT_EQ(world.scheduler().routine_count(), 1u) << "the removed host's new routine ended with it";
    // The four entries are begin, game, real and frame. The last of them was due in frame 11 of
    // the 25 run here.
    EXPECT_EQ(keeper.events.size(), 4u) << "the other host's routine runs on, waiting for ready";
    world.remove(keeper.object());
    step_frames(world, 1);
    EXPECT_EQ(world.scheduler().routine_count(), 0u);
}

TEST(Routines, StopByIdAndUnknownName) {
    World world;
    Clocked& clock = make_clocked(world);
    const engine::RoutineId id = clock.start_routine(clock.Sequence());
    clock.stop_routine(id);
    step_frames(world, 20);
    EXPECT_EQ(clock.events.size(), 1u);
    // Id 0 stands for no routine started, so a caller can test the result against it.
    EXPECT_EQ(clock.start_routine_named("Missing"), 0u);
}
