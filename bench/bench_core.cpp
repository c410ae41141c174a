// The engine core's budgets: a frame with 10,000 active components, and a 20-object template copy.

#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Empty_Behaviour : engine::ComponentBase<Empty_Behaviour> {
    int counter = 0;
    void update() override { benchmark::DoNotOptimize(counter); }
    void late_update() override { benchmark::DoNotOptimize(counter); }
};

struct Linked_Data : engine::ComponentBase<Linked_Data> {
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
        engine::Object& node = i == 0 ? prefab : world.create_object("part", parent);
        node.add_component<Empty_Behaviour>();
        node.add_component<Linked_Data>().root = prefab;
        node.add_component<Plain_Data>();
        parent = (i % 4 == 0) ? &node : parent;
    }
    std::vector<engine::Object*> copies;
    copies.reserve(4096);
    for (auto _ : state) {
        copies.push_back(&world.instantiate(prefab));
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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
