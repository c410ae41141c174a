// A client that draws only changes: a frame that would look like the one on screen is skipped, and any
// change a player could see (a colour, a move, a pose, a text, the interface) draws again.

#include "Client_Fixture.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/render/CharacterModel.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>

namespace {

using engine::Color;
using engine::MeshKind;

class StillFramesTest : public ClientTest {
  protected:
    void SetUp() override {
        camera_node.set_tag("MainCamera");
        camera.clear_color = CLEAR;
        const engine::ClientResult opened = client.open({.offscreen = true,
                                                         .width = WIDTH,
                                                         .height = HEIGHT,
                                                         .vsync = false,
                                                         .draw_only_changes = true,
                                                         .font = project_font()});
        ASSERT_TRUE(opened.ok()) << opened.reason;
    }
    bool step_draws() {
        world.step(1.0f / 60.0f);
        return client.drew_last_frame();
    }
    /// Steps FRAMES; returns how many drew.
    int drawn_frames(int frames) {
        int drawn = 0;
        for (int frame = 0; frame < frames; ++frame) {
            drawn += step_draws() ? 1 : 0;
        }
        return drawn;
    }
    /// An interface image stretched across the canvas between the heights LOW and HIGH (0 to 1), grown by
    /// GROW canvas units on every side (negative: shrunk).
    engine::Image& band(engine::Object& canvas, float low, float high, engine::Vec2 grow, engine::Color color,
                        const std::string& picture) {
        engine::Object& node = world.create_object("Band", &canvas);
        auto& rect = node.add_component<engine::RectTransform>();
        rect.anchor_min = {0.0f, low};
        rect.anchor_max = {1.0f, high};
        rect.size_delta = grow * 2.0f;
        auto& image = node.add_component<engine::Image>();
        image.color = color;
        image.picture = picture;
        return image;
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
        {"a moved renderer",
         [&] {
             box.object().set_local_position({0.5f, 0, 5});
         }},
        {"a character's pose", [&] { model.limb_swing = 20.0f; }},
        {"an interface text", [&] { label.text = "İKİ"; }},
        {"an interface colour", [&] { label.color = Color::red(); }},
        {"the camera",
         [&] {
             camera_node.set_local_position({0, 0.2f, 0});
         }},
        {"a new interface image",
         [&] {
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

// The canvas is 1080 units wide on a 270-pixel screen: 4 units a pixel.
TEST_F(StillFramesTest, AnOpaqueCoverOfTheWholeScreenHidesTheSceneSoItsMovesAreNoChange) {
    constexpr float HALF_PIXEL = 2.0f;
    const engine::Color opaque{0.3f, 0.2f, 0.6f, 1.0f};
    const struct Cover {
        const char* name;
        engine::Vec2 grow; ///< both bands, canvas units on each side
        float alpha;
        const char* picture;
        bool hides;
    } covers[] = {
        // Two bands overlapping by half a pixel, as a full-screen page's gradient lies.
        {"opaque bands", {0, HALF_PIXEL * 0.5f}, 1.0f, "", true},
        {"opaque bands meeting edge to edge", {0, 0}, 1.0f, "", true},
        {"a pixel row left open between them", {0, -HALF_PIXEL}, 1.0f, "", false},
        {"a pixel column left open at each side", {-HALF_PIXEL * 2.0f, HALF_PIXEL}, 1.0f, "", false},
        {"bands a little transparent", {0, HALF_PIXEL}, 0.98f, "", false},
        {"bands with rounded corners", {0, HALF_PIXEL}, 1.0f, "rounded", false},
    };
    for (const Cover& cover : covers) {
        SCOPED_TRACE(cover.name);
        engine::MeshRenderer& box =
            place(MeshKind::BOX, materials().create("Red", {.color = Color::red(), .emission = 1.0f}), {0, 0, 5});
        engine::Object& canvas = world.create_object("Cover");
        canvas.add_component<engine::Canvas>();
        band(canvas, 0.0f, 0.5f, cover.grow, opaque.with_alpha(cover.alpha), cover.picture);
        band(canvas, 0.5f, 1.0f, cover.grow, opaque.with_alpha(cover.alpha), cover.picture);
        ASSERT_TRUE(step_draws());
        EXPECT_EQ(client.stats().triangles == 0, cover.hides) << "the scene is drawn only when it shows";
        int drawn = 0;
        for (int frame = 0; frame < 10; ++frame) {
            box.object().set_local_position({0.1f * float((frame + 1) % 2), 0, 5}); // to and fro
            drawn += step_draws() ? 1 : 0;
        }
        EXPECT_EQ(drawn, cover.hides ? 0 : 10);
        world.remove(box.object());
        world.remove(canvas);
    }
}

TEST_F(StillFramesTest, ABreathDrawsByTheHalfPixelsItLiftsTheChestOnScreen) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->layers.push_back(
        {.name = "Base", .states = {{.name = "Idle", .clip = {.name = "Idle", .length = 2.0f}}}});
    const struct Distance {
        const char* name;
        float depth;
        int fewest; ///< frames of one breath (two seconds) that draw, at least and at most
        int most;
    } distances[] = {
        // A couple of pixels up and down: each half pixel is shown, the hundredths between are not.
        {"near", 2.0f, 4, 30},
        // Under half a pixel all told: the breath never shows.
        {"far", 40.0f, 0, 0},
    };
    for (const Distance& distance : distances) {
        SCOPED_TRACE(distance.name);
        engine::Object& character = world.create_object("Character");
        character.set_local_position({0, -0.8f, distance.depth});
        auto& model = character.add_component<engine::CharacterModel>();
        model.use_build({});
        model.default_material = materials().create("Skin", {.color = Color::white()});
        character.add_component<engine::Animator>(controller);
        ASSERT_TRUE(step_draws());
        const int drawn = drawn_frames(120);
        EXPECT_GE(drawn, distance.fewest);
        EXPECT_LE(drawn, distance.most);
        world.remove(character);
        world.step(1.0f / 60.0f);
    }
}

TEST_F(StillFramesTest, AChangeOffScreenIsNoChange) {
    const struct Place {
        const char* name;
        engine::Vec2 position; ///< canvas units from the centre of a 1080 × 1920 canvas
        bool shows;
    } places[] = {
        // A page parked beside the one shown, as sliding menus keep them.
        {"a screen to the right", {1080, 0}, false},
        {"above the screen", {0, 1920}, false},
        {"half over the left edge", {-540, 0}, true},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        engine::Object& node = world.create_object("Page", &canvas());
        auto& rect = node.add_component<engine::RectTransform>();
        rect.anchored_position = place.position;
        rect.size_delta = {400, 400};
        auto& image = node.add_component<engine::Image>();
        step_draws();
        ASSERT_FALSE(step_draws());
        image.color = Color::green();
        EXPECT_EQ(step_draws(), place.shows);
        world.remove(node);
        step_draws();
    }
}

} // namespace
