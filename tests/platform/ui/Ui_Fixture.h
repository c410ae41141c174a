#pragma once
// A world with one canvas, the input and event systems, and helpers to build rect nodes and to tap.

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

// GCC warns about members left out of designated initializers even when they have defaults; the
// tables below leave them out on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct RectDesc {
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    engine::Vec2 anchor_min{0.5f, 0.5f};
    engine::Vec2 anchor_max{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
};

class UiFixture : public ::testing::Test {
  protected:
    engine::Object& element(const std::string& name, engine::Object& parent, const RectDesc& desc = {}) {
        engine::Object& node = world.create_object(name, &parent);
        auto& rect = node.add_component<engine::RectTransform>();
        rect.anchored_position = desc.position;
        rect.size_delta = desc.size;
        rect.anchor_min = desc.anchor_min;
        rect.anchor_max = desc.anchor_max;
        rect.pivot = desc.pivot;
        return node;
    }
    static engine::RectTransform& rect_of(engine::Object& node) { return *node.get_component<engine::RectTransform>(); }
    void step() { world.step(1.0f / 60.0f); }
    /// Presses at AT in one frame and releases at RELEASE_AT in the next.
    void tap(engine::Vec2 at) { tap(at, at); }
    void tap(engine::Vec2 at, engine::Vec2 release_at) {
        input.set_pointer(at, true);
        step();
        input.set_pointer(release_at, false);
        step();
    }

    engine::World world;
    engine::Input& input = world.system<engine::Input>();
    engine::EventSystem& events = world.system<engine::EventSystem>();
    engine::Object& canvas_object = world.create_object("Canvas");
    engine::Canvas& canvas = canvas_object.add_component<engine::Canvas>();
};
