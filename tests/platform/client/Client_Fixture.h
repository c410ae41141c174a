#pragma once
// An offscreen client on a small world with a main camera at the origin looking along +z, and helpers
// to place shapes and labels, step a frame and read its pixels back.

#include "Project_Font.h"
#include "platform/client/Client.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using Rgb = std::array<int, 3>;

class ClientTest : public ::testing::Test {
  protected:
    static constexpr int WIDTH = 270;
    static constexpr int HEIGHT = 480;
    static constexpr engine::Color CLEAR{0.0f, 0.0f, 0.0f, 1.0f};

    void SetUp() override {
        camera_node.set_tag("MainCamera");
        camera.clear_color = CLEAR;
        const engine::ClientResult opened =
            client.open({.offscreen = true, .width = WIDTH, .height = HEIGHT, .vsync = false, .font = project_font()});
        ASSERT_TRUE(opened.ok()) << opened.reason;
    }

    engine::MaterialLibrary& materials() { return world.system<engine::RenderSystem>().materials(); }

    engine::MeshRenderer& place(engine::MeshKind kind, std::shared_ptr<engine::Material> material,
                                engine::Vec3 position, engine::Vec3 scale = engine::Vec3::one()) {
        engine::Object& object = world.create_object("Shape");
        object.set_local_position(position);
        object.set_local_scale(scale);
        auto& renderer = object.add_component<engine::MeshRenderer>();
        renderer.mesh = engine::MeshLibrary::shared().get(kind);
        renderer.material = std::move(material);
        return renderer;
    }

    engine::Object& canvas() {
        if (m_canvas == nullptr) {
            m_canvas = &world.create_object("Canvas");
            m_canvas->add_component<engine::Canvas>();
        }
        return *m_canvas;
    }

    /// A label of the interface at POSITION (canvas units from the centre) in a SIZE box.
    engine::TextLabel& interface_label(const std::string& text, engine::Vec2 position, engine::Vec2 size, float font) {
        engine::Object& node = world.create_object("Label", &canvas());
        auto& rect = node.add_component<engine::RectTransform>();
        rect.anchored_position = position;
        rect.size_delta = size;
        auto& label = node.add_component<engine::TextLabel>();
        label.text = text;
        label.font_size = font;
        return label;
    }

    /// Steps one frame (which draws) and reads it back.
    void draw() {
        world.step(1.0f / 60.0f);
        pixels = client.read_pixels();
        ASSERT_EQ(pixels.size(), size_t(client.width()) * size_t(client.height()) * 4);
    }
    /// The colour at (X, Y) pixels from the top-left.
    [[nodiscard]] Rgb at(int x, int y) const {
        const size_t i = (size_t(y) * size_t(client.width()) + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    [[nodiscard]] Rgb centre() const { return at(client.width() / 2, client.height() / 2); }
    /// Pixels in the box [X0, X1) × [Y0, Y1) (from the top-left) that are not the clear colour.
    [[nodiscard]] int lit_pixels(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, client.height()); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, client.width()); ++x) {
                const Rgb c = at(x, y);
                count += c[0] + c[1] + c[2] > 60 ? 1 : 0;
            }
        }
        return count;
    }

    engine::World world;
    engine::Object& camera_node = world.create_object("Main Camera");
    engine::Camera& camera = camera_node.add_component<engine::Camera>();
    engine::Client& client = world.system<engine::Client>();
    std::vector<uint8_t> pixels;

  private:
    engine::Object* m_canvas = nullptr;
};
