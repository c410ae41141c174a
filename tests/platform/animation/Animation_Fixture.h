/*
 * Sets up one animated object in a world of its own and steps that world through short spans of
 * time. Controllers come from JSON text through the regular loader, and the operations named by
 * their clip events land in counters that a test can read.
 */
#pragma once
// Shared pieces of the animation tests: controllers written as JSON, and a component that counts the
// operations animation events call on it.

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

inline std::shared_ptr<const engine::AnimatorController> controller_from(const std::string& json_text) {
    const nlohmann::json document = nlohmann::json::parse(json_text);
    return std::make_shared<engine::AnimatorController>(
        engine::AnimatorController::load(engine::AssetFields(document, "test.json", "")));
}

struct Event_Counter : engine::ComponentBase<Event_Counter> {
    ENGINE_COMPONENT(Event_Counter)
    int Hits = 0;
    int Starts = 0;
    // Makes the operation deactivate its own object while the event is still being handled.
    bool Hide_On_Start = false;
    void Sparkle_It() { ++Hits; }
    void Start_State() {
        ++Starts;
        if (Hide_On_Start) {
            object().set_active(false);
        }
    }
    ENGINE_OPERATIONS(Event_Counter, Sparkle_It, Start_State)
};

class AnimationTest : public ::testing::Test {
  protected:
    static constexpr float STEP = 1.0f / 60.0f;

    // Points node and counter at the newly made object; both are null until the first call.
    engine::Animator& animated(const std::shared_ptr<const engine::AnimatorController>& controller) {
        node = &world.create_object("Character");
        counter = &node->add_component<Event_Counter>();
        return node->add_component<engine::Animator>(controller);
    }
    void run_for(float seconds, float step = STEP) {
        // The 1e-4 slack keeps float rounding from adding a step: 0.5 s at 1/60 s is 30 steps,
        // even if t sums to just under 0.5.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            world.step(step);
        }
    }

    engine::World world;
    engine::Object* node = nullptr;
    Event_Counter* counter = nullptr;
};
