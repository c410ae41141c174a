// Offscreen pixel checks of known scenes: shapes, transparency, characters' part colours, labels.

#include "Client_Fixture.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/render/CharacterModel.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using engine::Color;
using engine::MeshKind;
using engine::Vec3;

TEST_F(ClientTest, RedBoxInFrontOfTheCameraIsRedAtTheCentreAndTheClearColourElsewhere) {
    place(MeshKind::BOX, materials().create("Red", {.color = Color::red()}), {0, 0, 5});
    draw();
    const Rgb middle = centre();
    EXPECT_GT(middle[0], 150);
    EXPECT_LT(middle[1], 60);
    EXPECT_LT(middle[2], 60);
    // Nothing is drawn this close to the corner, so the fixture's black clear colour can be
    // compared exactly.
    EXPECT_EQ(at(2, 2), (Rgb{0, 0, 0}));
    EXPECT_GE(client.stats().draw_calls, 1);
}

TEST_F(ClientTest, TransparentMaterialBlendsWithWhatIsBehindIt) {
    place(MeshKind::BOX, materials().create("Blue", {.color = Color::blue(), .emission = 1.0f}), {0, 0, 8}, {6, 6, 1});
    place(MeshKind::BOX,
          materials().create("Glass", {.color = Color::red().with_alpha(0.5f), .transparent = true, .emission = 1.0f}),
          {0, 0, 4});
    draw();
    const Rgb middle = centre();
    // Half of each colour comes through: red is 0.5 × 255 + 0.5 × 0 and blue is 0.5 × 0 + 0.5 ×
    // 255, both about 128. Without blending the red would be 255 and the blue 0, far outside the
    // tolerance of 30.
    EXPECT_NEAR(middle[0], 128, 30);
    EXPECT_NEAR(middle[2], 128, 30);
    // Beside the glass only the blue wall shows.
    const Rgb beside = at(client.width() / 2 + 80, client.height() / 2);
    EXPECT_LT(beside[0], 20);
    EXPECT_GT(beside[2], 200);
}

TEST_F(ClientTest, WardrobeColourChangeShowsInTheNextFrame) {
    engine::Object& node = world.create_object("Character");
    node.set_local_position({0, -1.1f, 2.2f});
    node.set_local_rotation(engine::Quat::euler({0, 180, 0})); // facing the camera
    auto& model = node.add_component<engine::CharacterModel>();
    model.use_build({});
    // A blob shadow would be a draw of its own, and the call count checked at the end would no
    // longer be 1.
    model.blob_shadow = false;
    auto shirt = materials().create("Shirt", {.color = Color::red(), .emission = 1.0f});
    model.default_material = materials().create("Skin", {.color = Color::white(), .emission = 1.0f});
    model.set_part_material(engine::CharacterPart::BODY, shirt);
    draw();
    const Rgb before = centre();
    // Only the shared material changes; the part is not painted again. The test passes only if the
    // model keeps this same material and its colour is read afresh for the next frame, not copied
    // when the part was painted.
    shirt->color = Color::green();
    draw();
    const Rgb after = centre();
    EXPECT_GT(before[0], 200);
    EXPECT_LT(before[1], 40);
    EXPECT_LT(after[0], 40);
    EXPECT_GT(after[1], 200);
    EXPECT_EQ(client.stats().draw_calls, 1); // every part in one instanced draw
}

TEST_F(ClientTest, InstancingDrawsManyCopiesInOneCall) {
    auto grey = materials().create("Grey", {.color = Color::grey()});
    for (int i = 0; i < 200; ++i) {
        // The spheres form a grid of 20 columns by 10 rows: i = 0 lands at (-10, -5) and i = 199
        // at (9, 4). They share one mesh kind and one material, which lets them go into a single
        // instanced call.
        place(MeshKind::SPHERE, grey, {float(i % 20) - 10.0f, float(i / 20) - 5.0f, 30.0f});
    }
    draw();
    EXPECT_EQ(client.stats().instances, 200u);
    EXPECT_EQ(client.stats().draw_calls, 1);
}

// One placement to test. The name becomes the suffix of the test's name, so GoogleTest needs it to
// be unique and free of spaces and punctuation.
struct LabelCase {
    const char* name;
    bool in_world;
};

class LabelPlacementTest : public ClientTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelPlacementTest, TextCoversPixelsWhereItIsPlacedAndNowhereElse) {
    const int w = WIDTH;
    const int h = HEIGHT;
    if (GetParam().in_world) {
        // A world label 6 m ahead and 1.5 m up: a line 0.6 m tall.
        engine::Object& node = world.create_object("Name");
        node.set_local_position({0, 1.5f, 6});
        auto& label = node.add_component<engine::TextLabel>();
        label.text = "İĞŞ";
        label.font_size = 0.6f;
        label.outline = true;
        draw();
        const engine::Vec3 spot = camera.world_to_screen(node.local_position());
        const int x = int(spot.x);
        // world_to_screen counts y up from the bottom, while lit_pixels counts rows down from the
        // top, hence the flip.
        const int y = h - int(spot.y);
        EXPECT_GT(lit_pixels(x - 30, y - 15, x + 30, y + 15), 100);
        // Everything more than 40 rows above or below the label must be dark across the full
        // width. The rows between 15 and 40 away are left unchecked as a margin.
        EXPECT_EQ(lit_pixels(0, 0, w, y - 40) + lit_pixels(0, y + 40, w, h), 0);
    } else {
        // Canvas units are 4 px per unit here: the label's box is 160 × 60 px left of the centre, 100 px up.
        interface_label("İĞŞ", {-240, 400}, {640, 240}, 160);
        draw();
        // Measured from the centre, the box spans x = -60 ± 80 px, so -140 to 20, and 70 to 130 px
        // up. It reaches 20 px into the right half, but the ink must stop before the centre line,
        // as the next check demands.
        EXPECT_GT(lit_pixels(w / 2 - 140, h / 2 - 130, w / 2 - 20, h / 2 - 70), 200);
        EXPECT_EQ(lit_pixels(w / 2, 0, w, h) + lit_pixels(0, h / 2, w, h), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelPlacementTest,
                         ::testing::Values(LabelCase{"interface", false}, LabelCase{"world", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientTest, LineBreakPutsTheSecondLineBelowTheFirst) {
    interface_label("III<br>III", {0, 0}, {800, 800}, 200);
    draw();
    // Two lines of 50 px centred on the screen: ink above and below the centre, a gap between.
    const int w = WIDTH;
    const int h = HEIGHT;
    EXPECT_GT(lit_pixels(0, h / 2 - 45, w, h / 2 - 10), 50);
    EXPECT_GT(lit_pixels(0, h / 2 + 10, w, h / 2 + 45), 50);
    EXPECT_EQ(lit_pixels(0, h / 2 - 3, w, h / 2 + 3), 0);
}

// Frame data streams through a ring of buffers: each frame must draw its own, never an older one's.
TEST_F(ClientTest, EveryFrameOfAMovingShapeAndPanelShowsWhereTheyAreInThatFrame) {
    engine::MeshRenderer& box =
        place(MeshKind::BOX, materials().create("Red", {.color = Color::red(), .emission = 1.0f}), {0, 0, 10},
              {0.8f, 0.8f, 0.8f});
    engine::Object& panel = world.create_object("Panel", &canvas());
    auto& rect = panel.add_component<engine::RectTransform>();
    rect.size_delta = {120, 120};
    panel.add_component<engine::Image>().color = Color::green();
    // Neighbouring stops differ by at least 1, which moves the panel at least 50 px while it is
    // only 120 / 4 = 30 px wide. A panel drawn from the previous frame's data would miss the
    // checked pixel and leave it dark.
    const float xs[] = {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 1.0f, -1.0f};
    for (float x : xs) {
        box.object().set_local_position({x, 0, 10});
        rect.anchored_position = {x * 200.0f, 600.0f};
        draw();
        const engine::Vec3 spot = camera.world_to_screen(box.object().local_position());
        const Rgb at_box = at(int(spot.x), HEIGHT - int(spot.y));
        EXPECT_GT(at_box[0], 150) << "box at x " << x;
        EXPECT_LT(at_box[1], 60) << "box at x " << x;
        // Canvas units are 4 px per unit here: the panel's centre is x * 50 px right of the middle, 150 px up.
        const Rgb at_panel = at(WIDTH / 2 + int(x * 50.0f), HEIGHT / 2 - 150);
        EXPECT_GT(at_panel[1], 150) << "panel at x " << x;
        EXPECT_LT(at_panel[0], 60) << "panel at x " << x;
    }
}

// World labels come from the render system's list, which follows activity and removal.
TEST_F(ClientTest, OnlyActiveEnabledWorldLabelsAreListedAndDrawn) {
    engine::RenderSystem& render = world.system<engine::RenderSystem>();
    std::vector<engine::TextLabel*> labels;
    for (int i = 0; i < 4; ++i) {
        engine::Object& node = world.create_object("Name");
        node.set_local_position({float(i) - 1.5f, 0, 8});
        auto& label = node.add_component<engine::TextLabel>();
        label.text = "A";
        label.font_size = 0.5f;
        labels.push_back(&label);
    }
    const auto listed = [&render](const engine::TextLabel* label) {
        return std::count(render.labels().begin(), render.labels().end(), label);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<bool> expected; ///< which of the four labels are listed afterwards
    };
    // The steps run in order on the same four labels and their effects add up: with the first
    // object already off, disabling the third label leaves only the second and the fourth. Later
    // steps must not touch a removed label, since the vector still holds its old pointer. One
    // removal takes a single component, the other a whole object.
    const Step steps[] = {
        {"all four", [] {}, {true, true, true, true}},
        {"first object off", [&] { labels[0]->object().set_active(false); }, {false, true, true, true}},
        {"third label disabled", [&] { labels[2]->set_enabled(false); }, {false, true, false, true}},
        {"last removed", [&] { world.remove(*labels[3]); }, {false, true, false, false}},
        {"first object on again", [&] { labels[0]->object().set_active(true); }, {true, true, false, false}},
        {"third enabled again", [&] { labels[2]->set_enabled(true); }, {true, true, true, false}},
        {"second object removed", [&] { world.remove(labels[1]->object()); }, {true, false, true, false}},
    };
    for (const Step& step : steps) {
        step.change();
        draw(); // removals take effect at the end of this frame's step
        draw();
        size_t count = 0;
        for (size_t i = 0; i < labels.size(); ++i) {
            if (step.expected[i]) {
                EXPECT_EQ(listed(labels[i]), 1) << step.what << ": label " << i;
                ++count;
            }
        }
        // Each expected label was found exactly once, so an equal total means that nothing else is
        // listed, neither a label that was switched off nor a removed one.
        EXPECT_EQ(render.labels().size(), count) << step.what;
        EXPECT_EQ(client.stats().labels, count) << step.what;
    }
}

TEST_F(ClientTest, ScreenshotIsWrittenAsPngAndABadPathCostsOneErrorOnly) {
    place(MeshKind::BOX, materials().create("Red", {.color = Color::red()}), {0, 0, 5});
    draw();
    const engine::TemporaryFolder folder("client_shot");
    const std::filesystem::path file = folder / "frame.png";
    ASSERT_TRUE(client.save_screenshot(file));
    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison skips
    // the first character.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(file), 100u);

    // The capture starts after the good screenshot, so the one error counted belongs to the
    // failing call. That call has to fail because the folder in its path is never created.
    engine::LogCapture log;
    EXPECT_FALSE(client.save_screenshot(folder / "missing" / "frame.png"));
    EXPECT_EQ(log.count(engine::LogLevel::ERROR), 1);
    draw(); // the game goes on
    EXPECT_GT(centre()[0], 150);
}

} // namespace
