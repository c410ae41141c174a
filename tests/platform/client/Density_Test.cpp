// The screen's density reaches every canvas, and a canvas with a readable minimum draws no text line
// shorter than it on that screen; a label scaled down (a popup growing in) keeps its share of the floor.

#include "Client_Fixture.h"

#include <limits>

namespace {

class DensityTest : public ClientTest {
  protected:
    void reopen(float pixels_per_inch) {
        client.close();
        const engine::ClientResult opened = client.open({.offscreen = true,
                                                         .width = WIDTH,
                                                         .height = HEIGHT,
                                                         .vsync = false,
                                                         .pixels_per_inch = pixels_per_inch,
                                                         .font = project_font()});
        ASSERT_TRUE(opened.ok()) << opened.reason;
    }
};

TEST_F(DensityTest, TextLinesKeepTheCanvasFloorOnADenseScreen) {
    constexpr float MM_PER_INCH = 25.4f;
    struct Case {
        const char* what;
        float pixels_per_inch;
        float min_line_mm;
        float font_size;
        float node_scale;
        float expected_line_pixels;
    };
    // 270 pixels across a 1080-unit canvas: a quarter of a pixel per unit.
    const float floor_pixels = 2.0f * 245.0f / MM_PER_INCH;
    const Case cases[] = {
        {"an unknown density sets no floor", 0.0f, 2.0f, 40.0f, 1.0f, 10.0f},
        {"a small label grows to the floor", 245.0f, 2.0f, 40.0f, 1.0f, floor_pixels},
        {"a large label keeps its size", 245.0f, 2.0f, 100.0f, 1.0f, 25.0f},
        {"a canvas without a minimum keeps every size", 245.0f, 0.0f, 40.0f, 1.0f, 10.0f},
        {"a label at half scale gets half the floor", 245.0f, 2.0f, 40.0f, 0.5f, floor_pixels * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(c.pixels_per_inch);
        EXPECT_FLOAT_EQ(client.pixels_per_inch(), c.pixels_per_inch);
        auto* layout = canvas().get_component<engine::Canvas>();
        layout->min_line_mm = c.min_line_mm;
        engine::TextLabel& label = interface_label("Ağ", {0, 0}, {800, 400}, c.font_size);
        label.object().set_local_scale({c.node_scale, c.node_scale, 1.0f});
        world.step(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(layout->pixels_per_inch, c.pixels_per_inch);
        EXPECT_NEAR(label.drawn_rect.height(), c.expected_line_pixels, 0.01f);
        label.object().set_active(false); // out of the next case's way
    }
}

TEST_F(DensityTest, ADensityThatIsNoNumberIsUnknown) {
    for (const float bad : {-300.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        reopen(bad);
        EXPECT_EQ(client.pixels_per_inch(), 0.0f) << bad;
    }
}

} // namespace
