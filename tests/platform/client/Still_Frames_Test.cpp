// A client that draws only changes: a frame that would look like the one on screen is skipped, and any
// change a player could see (a colour, a move, a pose, a text, the interface) draws again.

#include "Client_Fixture.h"

#include "platform/render/CharacterModel.h"
#include "platform/ui/Image.h"

#include <functional>

namespace {

using engine::Color;
using engine::MeshKind;

class StillFramesTest : public ClientTest {
  protected:
    void SetUp() override {
        camera_node.set_tag("MainCamera");
        camera.clear_color = CLEAR;
        const engine::ClientResult opened =
            client.open({.offscreen = true, .width = WIDTH, .height = HEIGHT, .vsync = false, .draw_only_changes = true,
                         .font = project_font()});
        ASSERT_TRUE(opened.ok()) << opened.error;
    }
    bool step_draws() {
        world.step(1.0f / 60.0f);
        return client.drew_last_frame();
    }
};

TEST_F(StillFramesTest, AStillFrameIsSkippedAndEveryVisibleChangeDrawsAgain) {
    auto material = materials().create("Red", {.color = Color::red()});
    engine::MeshRenderer& box = place(MeshKind::BOX, material, {0, 0, 5});
    engine::TextLabel& label = interface_label("BİR", {0, 300}, {400, 100}, 60);
    engine::Object& character = world.create_object("Character");
    character.set_local_position({2, -1, 6});
    auto& model = character.add_component<engine::CharacterModel>();
    model.use_build({});
    model.default_material = materials().create("Skin", {.color = Color::white()});

    ASSERT_TRUE(step_draws()) << "the first frame is drawn";
    const struct Change {
        const char* name;
        std::function<void()> make;
    } changes[] = {
        {"a material's colour", [&] { material->color = Color::green(); }},
        {"a moved renderer", [&] { box.object().set_local_position({0.5f, 0, 5}); }},
        {"a character's pose", [&] { model.limb_swing = 20.0f; }},
        {"an interface text", [&] { label.text = "İKİ"; }},
        {"an interface colour", [&] { label.color = Color::red(); }},
        {"the camera", [&] { camera_node.set_local_position({0, 0.2f, 0}); }},
        {"a new interface image", [&] {
             engine::Object& node = world.create_object("Image", &canvas());
             node.add_component<engine::RectTransform>().size_delta = {50, 50};
             node.add_component<engine::Image>();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        EXPECT_FALSE(step_draws()) << "nothing changed since the last frame";
        EXPECT_FALSE(step_draws());
        change.make();
        EXPECT_TRUE(step_draws());
    }
}

TEST_F(StillFramesTest, ASkippedFrameStillReadsBackAsTheFrameOnScreen) {
    place(MeshKind::BOX, materials().create("Red", {.color = Color::red(), .emission = 1.0f}), {0, 0, 5});
    draw();
    const std::vector<uint8_t> shown = pixels;
    ASSERT_GT(centre()[0], 150);
    world.step(1.0f / 60.0f);
    ASSERT_FALSE(client.drew_last_frame());
    EXPECT_EQ(client.read_pixels(), shown);
}

} // namespace
