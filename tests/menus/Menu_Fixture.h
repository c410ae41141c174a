#pragma once
// The smallest menu: the run's records from the authored assets, a stored-settings store (in memory
// unless a test opens a file), a canvas with its event system, and helpers to step frames, tap an
// element where it is drawn, and make interface nodes.

#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class MenuFixture : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    std::unique_ptr<engine::Settings> store = engine::Settings::in_memory();
    engine::World world{{.seed = 11, .settings = store.get(), .assets = &assets}};
    engine::Input& input = world.system<engine::Input>();
    engine::EventSystem& events = world.system<engine::EventSystem>();
    engine::Object& canvas_object = make_canvas();

    static constexpr float FRAME = 1.0f / 60.0f;

    void step(int frames = 1, float delta = FRAME) {
        for (int i = 0; i < frames; ++i) {
            world.step(delta);
        }
    }
    /// Steps whole frames until SECONDS of game time have passed.
    void run_for(double seconds) {
        const double until = world.time().time + seconds - 1e-6;
        while (world.time().time < until) {
            step();
        }
    }

    /// An interface node under PARENT (the canvas when null), SIZE canvas units at POSITION from the centre.
    engine::Object& element(const std::string& name, engine::Object* parent = nullptr, engine::Vec2 position = {},
                            engine::Vec2 size = {200, 100}) {
        engine::Object& node = world.create_object(name, parent != nullptr ? parent : &canvas_object);
        auto& rect = node.add_component<engine::RectTransform>();
        rect.anchored_position = position;
        rect.size_delta = size;
        return node;
    }
    engine::TextLabel& label(const std::string& name, engine::Object* parent = nullptr) {
        return element(name, parent).add_component<engine::TextLabel>();
    }

    /// Presses NODE where it is drawn in one frame and lets go in the next.
    void tap(engine::Object& node) {
        const engine::Vec2 at = node.get_component<engine::RectTransform>()->screen_rect().centre();
        input.set_pointer(at, true);
        step();
        input.set_pointer(at, false);
        step();
    }

  private:
    engine::Object& make_canvas() {
        engine::Object& canvas = world.create_object("Canvas");
        canvas.add_component<engine::Canvas>();
        return canvas;
    }
};

/// Entries of the log captured so far that are exactly TEXT at info level.
inline int Logged(const engine::LogCapture& log, std::string_view text) {
    int count = 0;
    for (const auto& entry : log.entries) {
        if (entry.level == engine::LogLevel::INFO && entry.text == text) {
            ++count;
        }
    }
    return count;
}
