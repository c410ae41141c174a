// The engine core's budgets: a frame with 10,000 active components, a 20-object template copy, a removal
// outside a frame in worlds of growing size (it should not grow with them), a lookup by component type
// among 10,000 components, the pose reads and writes of 2,000 followers under a moving parent, and a fight's
// punch frame: many removals in one frame while as many routines wait (each removal should cost the same).

#include "platform/core/Routine.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// Times six engine operations with Google Benchmark. Each benchmark builds its own world before
// its timed loop, so setup stays out of the figures, and the components declared here are the load
// the benchmarks attach to objects. The BENCHMARK macros register the functions during static
// initialisation, and main then runs those the command line selects.
struct Empty_Behaviour : engine::ComponentBase<Empty_Behaviour> {
    // Passing this to DoNotOptimize makes the compiler treat it as used, so neither callback is
    // compiled down to an empty body.
    int counter = 0;
    void update() override { benchmark::DoNotOptimize(counter); }
    void late_update() override { benchmark::DoNotOptimize(counter); }
};

struct Linked_Data : engine::ComponentBase<Linked_Data> {
    // The template benchmark points this at the template's root from all 20 nodes, so the copied
    // data includes references into the tree being copied.
    engine::Ref<engine::Object> root;
    float speed = 3.5f;
    int index = 0;
};

struct Plain_Data : engine::ComponentBase<Plain_Data> {
    float values[8] = {};
};

void BM_FrameWith10000Components(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 2500; ++i) {
        engine::Object& object = world.create_object("object");
        for (int c = 0; c < 4; ++c) {
            object.add_component<Empty_Behaviour>();
        }
    }
    world.step_fixed(); // starts everything
    for (auto _ : state) {
        world.step_fixed();
    }
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMicrosecond);

void BM_CopyTemplateOf20Objects(benchmark::State& state) {
    engine::World world;
    engine::Object& prefab = world.create_template("Follower");
    engine::Object* parent = &prefab;
    for (int i = 0; i < 20; ++i) {
        // The template itself is node 0, so the loop creates only 19 parts to reach 20 objects.
        engine::Object& node = i == 0 ? prefab : world.create_object("part", parent);
        node.add_component<Empty_Behaviour>();
        node.add_component<Linked_Data>().root = prefab;
        node.add_component<Plain_Data>();
        // Every fourth node becomes the parent of those after it: nodes 1 to 4 hang under the
        // root, 5 to 8 under node 4, 9 to 12 under 8, and so on to 17 to 19 under 16, a tree six
        // levels deep.
        parent = (i % 4 == 0) ? &node : parent;
    }
    std::vector<engine::Object*> copies;
    // Reserving the full batch keeps push_back from reallocating inside the timed loop; clear()
    // keeps that capacity.
    copies.reserve(4096);
    for (auto _ : state) {
        copies.push_back(&world.instantiate(prefab));
        // Copies are removed in batches with the clock stopped, so removal is not charged to
        // copying and the number held does not grow with the iteration count.
        if (copies.size() == 4096) {
            state.PauseTiming();
            for (engine::Object* copy : copies) {
                world.remove(*copy);
            }
            copies.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CopyTemplateOf20Objects)->Unit(benchmark::kMicrosecond);

void BM_RemoveOneOutsideAFrame(benchmark::State& state) {
    engine::World world;
    std::vector<engine::Object*> objects;
    for (int i = 0; i < state.range(0); ++i) {
        objects.push_back(&world.create_object("object"));
        objects.back()->add_component<Plain_Data>();
    }
    size_t next = 0;
    for (auto _ : state) {
        world.remove(*objects[next]);
        // Refilling the slot keeps the world at its starting size, so the time covers one removal
        // plus one creation. No frame is stepped in this loop.
        objects[next] = &world.create_object("object");
        objects[next]->add_component<Plain_Data>();
        next = (next + 1) % objects.size();
    }
}
// The sizes span a factor of 64, so a removal that scanned the whole world would stand out
// clearly.
BENCHMARK(BM_RemoveOneOutsideAFrame)->Arg(1000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMicrosecond);

struct Kind_A : engine::ComponentBase<Kind_A> {};
struct Kind_B : engine::ComponentBase<Kind_B> {};
struct Kind_C : engine::ComponentBase<Kind_C> {};
struct Kind_D : engine::ComponentBase<Kind_D> {};

// Five components on each of 2,000 objects make the 10,000, of which a lookup matches one fifth.
void BM_FindComponentsOfOneTypeAmong10000(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 2000; ++i) {
        engine::Object& object = world.create_object("object");
        object.add_component<Kind_A>();
        object.add_component<Kind_B>();
        object.add_component<Kind_C>();
        object.add_component<Kind_D>();
        object.add_component<Plain_Data>();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.find_components<Kind_C>());
    }
}
BENCHMARK(BM_FindComponentsOfOneTypeAmong10000)->Unit(benchmark::kMicrosecond);

// As the crowd's frame does: the container moves, then each follower is read three times and turned once.
void BM_PosesOf2000FollowersUnderAMovingParent(benchmark::State& state) {
    engine::World world;
    engine::Object& street = world.create_object("street");
    engine::Object& crowd = world.create_object("crowd", &street);
    std::vector<engine::Object*> followers;
    for (int i = 0; i < 2000; ++i) {
        followers.push_back(&world.create_object("follower", &crowd));
        // Lays the followers out in rows of 50: follower 73 stands at x 23, z 1.
        followers.back()->set_local_position({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
        world.create_object("model", followers.back());
    }
    float x = 0;
    for (auto _ : state) {
        // The parent moves on every pass, so world poses worked out in the previous pass no longer
        // hold.
        crowd.set_local_position({x += 0.01f, 0, 0});
        for (engine::Object* follower : followers) {
            benchmark::DoNotOptimize(follower->position());
            benchmark::DoNotOptimize(follower->forward());
            follower->look_at(street.position());
            benchmark::DoNotOptimize(follower->position());
        }
    }
}
BENCHMARK(BM_PosesOf2000FollowersUnderAMovingParent)->Unit(benchmark::kMicrosecond);

// Sounds wait on routines hosted by one manager while a punch frame removes a crowd's worth of followers.
struct Waiting_Host : engine::ComponentBase<Waiting_Host> {
    static engine::Routine Wait_Long() { co_await engine::wait_seconds(1000.0); }
};

void BM_RemoveACrowdInOneFrameWhileRoutinesWait(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::World world;
    auto& host = world.create_object("Sound_Manager").add_component<Waiting_Host>();
    // Runs a frame first so the host has started before it is given routines.
    world.step_fixed();
    for (int i = 0; i < count; ++i) {
        host.start_routine(Waiting_Host::Wait_Long());
    }
    std::vector<engine::Object*> followers;
    for (auto _ : state) {
        state.PauseTiming();
        followers.clear();
        for (int i = 0; i < count; ++i) {
            followers.push_back(&world.create_object("follower"));
            followers.back()->add_component<Plain_Data>();
            followers.back()->add_component<Empty_Behaviour>();
        }
        // Starts the new followers while the clock is stopped, leaving only the removals and the
        // frame after them in the measurement.
        world.step_fixed();
        state.ResumeTiming();
        for (engine::Object* follower : followers) {
            world.remove(*follower);
        }
        // This frame is timed too, so work the removals leave for it is counted.
        world.step_fixed();
    }
    state.SetItemsProcessed(state.iterations() * count); // removals a second
}
// Followers and waiting routines grow together, so a removal that scanned every routine would show
// as falling items per second from 250 to 4,000.
BENCHMARK(BM_RemoveACrowdInOneFrameWhileRoutinesWait)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
