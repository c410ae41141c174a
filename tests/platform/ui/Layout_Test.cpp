/*
 * Checks how anchors, pivots, sizes and the canvas scale turn into screen rectangles, and how
 * labels split their text. Elements are made under the fixture's canvas and their rects compared
 * with values worked out by hand, in pixels with y growing upwards. screen_rect() follows changed
 * canvas settings at once, while world positions, and moves made through the object, are checked
 * after a step() has brought them into line with the layout.
 */
#include "Ui_Fixture.h"
#include "platform/ui/TextLabel.h"

using engine::Rect;
using engine::Vec2;

namespace {

void expect_rect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f);
    EXPECT_NEAR(actual.max.x, expected.max.x, 0.01f);
    EXPECT_NEAR(actual.max.y, expected.max.y, 0.01f);
}

} // namespace

using LayoutTest = UiFixture;

TEST_F(LayoutTest, ScreenRectsFromAnchorsAndCanvasScaling) {
    struct Case {
        const char* what;
        Vec2 screen;
        float match;
        RectDesc desc;
        Rect expected;
    };
    const float tall_height_scale = 2340.0f / 1920.0f;
    // Match 0 scales by width / 1080, match 1 by height / 1920, and a value between blends the
    // ratios by powers: at 0.5, ratios of 2 and 1 give the square root of 2, not 1.5. Size adds to
    // the span between the anchors, so -100 on a fully stretched rect leaves a margin of 50 on
    // each side.
    const Case cases[] = {
        {"reference screen, centred", {1080, 1920}, 0, {}, {{490, 910}, {590, 1010}}},
        {"half-size screen halves everything", {540, 960}, 0, {}, {{245, 455}, {295, 505}}},
        {"taller phone, match width: top anchor follows the top",
         {1080, 2340},
         0,
         {.position = {0, -50},
          .size = {200, 100},
          .anchor_min = {0.5f, 1},
          .anchor_max = {0.5f, 1},
          .pivot = {0.5f, 1}},
         {{440, 2190}, {640, 2290}}},
        {"taller phone, match height: scaled by the height ratio",
         {1080, 2340},
         1,
         {.position = {0, -50},
          .size = {200, 100},
          .anchor_min = {0.5f, 1},
          .anchor_max = {0.5f, 1},
          .pivot = {0.5f, 1}},
         {{540 - 100 * tall_height_scale, 2340 - 150 * tall_height_scale},
          {540 + 100 * tall_height_scale, 2340 - 50 * tall_height_scale}}},
        {"blend of width and height ratios",
         {2160, 1920},
         0.5f,
         {},
         {{1080 - 50 * 1.41421356f, 960 - 50 * 1.41421356f}, {1080 + 50 * 1.41421356f, 960 + 50 * 1.41421356f}}},
        {"stretched with a margin",
         {1080, 1920},
         0,
         {.position = {}, .size = {-100, -100}, .anchor_min = {0, 0}, .anchor_max = {1, 1}},
         {{50, 50}, {1030, 1870}}},
        {"bottom-left corner, pivot bottom-left",
         {1080, 1920},
         0,
         {.position = {20, 30}, .size = {100, 50}, .anchor_min = {0, 0}, .anchor_max = {0, 0}, .pivot = {0, 0}},
         {{20, 30}, {120, 80}}},
        {"horizontal stretch at the bottom",
         {1080, 1920},
         0,
         {.position = {0, 100}, .size = {0, 200}, .anchor_min = {0, 0}, .anchor_max = {1, 0}, .pivot = {0.5f, 0}},
         {{0, 100}, {1080, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.screen_size = c.screen;
        canvas.match_width_or_height = c.match;
        engine::Object& node = element(c.what, canvas_object, c.desc);
        expect_rect(rect_of(node).screen_rect(), c.expected);
        world.remove(node);
    }
}

TEST_F(LayoutTest, NestedRectsAndScaleGoThroughTheHierarchy) {
    engine::Object& panel = element(
        "Panel", canvas_object,
        {.position = {100, 200}, .size = {400, 300}, .anchor_min = {0, 0}, .anchor_max = {0, 0}, .pivot = {0, 0}});
    engine::Object& corner = element(
        "Corner", panel,
        {.position = {-10, -10}, .size = {50, 50}, .anchor_min = {1, 1}, .anchor_max = {1, 1}, .pivot = {1, 1}});
    engine::Object& fill =
        element("Fill", panel, {.position = {}, .size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    // The panel reaches (500, 500), so a 50-unit square held 10 units inside by its top-right
    // pivot runs from 440 to 490 on both axes.
    expect_rect(rect_of(corner).screen_rect(), {{440, 440}, {490, 490}});
    expect_rect(rect_of(fill).screen_rect(), {{100, 200}, {500, 500}});

    panel.set_local_scale({0.5f, 0.5f, 1}); // scales about the panel's pivot, its bottom-left corner
    expect_rect(rect_of(fill).screen_rect(), {{100, 200}, {300, 350}});
}

TEST_F(LayoutTest, ScreenChangesKeepAnchoredPlacesAndMovesBecomeAnchoredPositions) {
    engine::Object& badge = element(
        "Badge", canvas_object,
        {.position = {-20, -20}, .size = {100, 100}, .anchor_min = {1, 1}, .anchor_max = {1, 1}, .pivot = {1, 1}});
    step();
    expect_rect(rect_of(badge).screen_rect(), {{960, 1800}, {1060, 1900}});
    canvas.screen_size = {1080, 2340};
    step();
    SCOPED_TRACE("the top-right badge stays at the top right");
    expect_rect(rect_of(badge).screen_rect(), {{960, 2220}, {1060, 2320}});

    // At scale 1 a pixel is a unit, so -20 becomes -120. The step stores the move in
    // anchored_position, which lets it survive the next resize: at scale 0.5 the right edge is 540
    // - 60 = 480.
    badge.set_position(badge.position() + engine::Vec3{-100, 0, 0}); // what a tween or the game does
    step();
    EXPECT_NEAR(rect_of(badge).anchored_position.x, -120, 0.01f);
    EXPECT_NEAR(rect_of(badge).anchored_position.y, -20, 0.01f);
    canvas.screen_size = {540, 1170};
    step();
    expect_rect(rect_of(badge).screen_rect(), {{430, 1110}, {480, 1160}});
}

TEST_F(LayoutTest, CanvasPutsInterfaceWorldPositionsInScreenPixels) {
    canvas.screen_size = {540, 960};
    engine::Object& node = element("Node", canvas_object, {.position = {100, 0}});
    step();
    // The canvas is at half scale, so 100 units right of the centre at 270 are 50 pixels. size()
    // stays in reference units: 960 / 0.5 = 1920.
    EXPECT_NEAR(node.position().x, 270 + 50, 0.01f);
    EXPECT_NEAR(node.position().y, 480, 0.01f);
    EXPECT_FLOAT_EQ(canvas.scale_factor(), 0.5f);
    EXPECT_FLOAT_EQ(canvas.size().y, 1920);
}

// The canvas's own object comes first, a parent comes before its children, and an inactive object
// is left out.
TEST_F(LayoutTest, DrawOrderIsDepthFirstWithLaterSiblingsOnTop) {
    engine::Object& back = element("Back", canvas_object);
    element("Back_Child", back);
    element("Front", canvas_object);
    engine::Object& hidden = element("Hidden", canvas_object);
    hidden.set_active(false);
    std::vector<std::string> names;
    for (engine::Object* node : canvas.draw_order()) {
        names.push_back(node->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Back", "Back_Child", "Front"}));
}

TEST(TextLabelTest, LineBreaksSplitTheText) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A br tag in either letter case, or a newline, ends a line and is dropped, while a space next
    // to it stays. Two breaks give three lines, so empty text is one empty line and a trailing
    // break adds an empty last one. Other tags and unfinished ones, even at the very end, stay as
    // plain text.
    const Case cases[] = {
        {"", {""}},
        {"KAZANDIN", {"KAZANDIN"}},
        {"SEVİYE <BR>10", {"SEVİYE ", "10"}},
        {"a<br>b<Br>c", {"a", "b", "c"}},
        {"Şule<br><br>Ğ", {"Şule", "", "Ğ"}},
        {"iki\nsatır<br>", {"iki", "satır", ""}},
        {"<b>kalın</b> <brx", {"<b>kalın</b> <brx"}},
        {"ends with <b", {"ends with <b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::TextLabel::split_text_lines(c.text), c.lines) << c.text;
    }
}

TEST_F(LayoutTest, LabelsKnowWhetherTheyAreInTheInterface) {
    // The two labels differ in their parents: one sits under a canvas, the other is created
    // straight in the world.
    auto& interface_label = element("Score", canvas_object).add_component<engine::TextLabel>();
    auto& world_label = world.create_object("Size_Text").add_component<engine::TextLabel>();
    world_label.text = "12";
    EXPECT_TRUE(interface_label.in_interface());
    EXPECT_FALSE(world_label.in_interface());
    EXPECT_EQ(world_label.split_lines(), (std::vector<std::string>{"12"}));
}
