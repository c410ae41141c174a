/*
 * Checks that materials are shared handles rather than values: a colour change shows in the
 * renderers holding the material, while assigning another material to one renderer leaves its
 * neighbour alone. The scene tests place boxes at known x positions, build a draw list and ask
 * material_at which material ended up at an x, so the result is read from the batches and not just
 * from the components. The library test covers naming, refused duplicates and independent copies.
 * The colour test runs tables of hex strings and float channels through the conversions to bytes.
 */
#include "Render_Scene.h"
#include "platform/base/Log.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::MaterialDesc;

namespace {
// The material each batch was drawn with, by the x position of its first instance.
const engine::Material* material_at(const engine::DrawList& list, float x) {
    // Instances of all batches sit in one array, and a batch covers instance_count of them from
    // first_instance. Positions are compared within 1e-4, and an x with no instance gives null, so
    // tests keep their objects at distinct x values.
    for (const engine::DrawBatch& batch : list.batches()) {
        for (uint32_t i = 0; i < batch.instance_count; ++i) {
            if (std::abs(list.instances()[batch.first_instance + i].world.m[12] - x) < 1e-4f) {
                return batch.material;
            }
        }
    }
    return nullptr;
}
} // namespace

TEST(MaterialSharing, OneColourChangeRecoloursEveryRendererUsingIt) {
    RenderScene scene;
    auto shirt = scene.materials().create("Tshirt", {.color = Color::red()});
    auto box = scene.meshes.get(engine::MeshKind::BOX);
    auto& first = scene.place("first", box, shirt, {-2, 0, 10});
    auto& second = scene.place("second", box, shirt, {2, 0, 10});
    EXPECT_EQ(first.material, second.material) << "renderers hold the material itself, not a copy";

    shirt->color = Color::blue();
    const engine::DrawList& list = scene.build();
    // Stops the test here if nothing was drawn at -2, since the next line dereferences the result.
    ASSERT_NE(material_at(list, -2), nullptr);
    EXPECT_EQ(material_at(list, -2)->color, Color::blue());
    EXPECT_EQ(material_at(list, 2)->color, Color::blue());

    // A template copy shares the material too.
    engine::Object& copy = scene.world.instantiate(first.object(), {6, 0, 10}, {});
    // A third colour, set after the copy was made, so a copy that had merely taken over the blue
    // value would fail.
    shirt->color = Color::green();
    EXPECT_EQ(copy.get_component<engine::MeshRenderer>()->material->color, Color::green());
}

TEST(MaterialSharing, SwappingARenderersMaterialAffectsOnlyThatRenderer) {
    RenderScene scene;
    auto own = scene.materials().create("Brick", {.color = Color::red()});
    auto fade = scene.materials().create("Fade", {.color = Color::white().with_alpha(0.3f), .transparent = true});
    auto box = scene.meshes.get(engine::MeshKind::BOX);
    auto& building = scene.place("building", box, own, {-2, 0, 10});
    scene.place("neighbour", box, own, {2, 0, 10});

    // Keeps the original handle so that the swap can be undone below.
    auto saved = building.material;
    building.material = fade;
    const engine::DrawList& faded = scene.build();
    EXPECT_EQ(material_at(faded, -2), fade.get());
    EXPECT_EQ(material_at(faded, 2), own.get());
    // One batch for each material, although both boxes use the same mesh. It is an assertion
    // because back() needs a batch to exist.
    ASSERT_EQ(faded.batches().size(), 2u);
    EXPECT_TRUE(faded.batches().back().transparent) << "the faded building is drawn after the opaque one";

    building.material = saved;
    EXPECT_EQ(material_at(scene.build(), -2), own.get());
    EXPECT_EQ(scene.list.batches().size(), 1u) << "back in the same batch as its neighbour";
}

TEST(MaterialLibrary, NamesFindsAndRefusesDuplicates) {
    engine::MaterialLibrary library;
    auto hat = library.create("Hat", {.color = Color::from_rgba32(0x336699ff), .emission = 0.5f});
    EXPECT_EQ(library.find("Hat"), hat);
    EXPECT_EQ(library.find("Shoes"), nullptr);
    EXPECT_EQ(library.find_or_create("Hat"), hat);

    // Capturing starts after the first create and the lookups, so the count of 1 below belongs to
    // the colliding create alone.
    engine::LogCapture log;
    auto duplicate = library.create("Hat", {.color = Color::black()});
    EXPECT_EQ(duplicate, hat);
    EXPECT_EQ(hat->color, Color::from_rgba32(0x336699ff)) << "the existing material is left as it was";
    EXPECT_EQ(log.count(engine::LogItem::MATERIAL_DUPLICATE, "Hat"), 1);

    hat->set_parameter("rim", 0.25f);
    auto faded_hat = library.create_copy("Hat_Fade", *hat);
    EXPECT_NE(faded_hat, hat);
    EXPECT_EQ(faded_hat->color, hat->color);
    EXPECT_EQ(faded_hat->emission, 0.5f);
    EXPECT_EQ(faded_hat->parameter("rim"), 0.25f);
    faded_hat->color = Color::white();
    EXPECT_EQ(hat->color, Color::from_rgba32(0x336699ff)) << "a copy is a separate material";
    EXPECT_NE(faded_hat->id(), hat->id());
    // faded_hat is white by now, so a copy that overwrote the taken name would turn hat white and
    // fail the next check.
    EXPECT_EQ(library.create_copy("Hat", *faded_hat), hat) << "a copy under a taken name keeps the original";
    EXPECT_EQ(hat->color, Color::from_rgba32(0x336699ff));
    // Hat and Hat_Fade: neither refused duplicate added an entry.
    EXPECT_EQ(library.size(), 2u);

    // Setting a name again replaces its value, so there is still one parameter. A name that was
    // not set yields the fallback passed in, here -1.
    hat->set_parameter("rim", 0.75f);
    EXPECT_EQ(hat->parameter("rim"), 0.75f);
    EXPECT_EQ(hat->parameters().size(), 1u);
    EXPECT_EQ(hat->parameter("gloss", -1.0f), -1.0f);
}

TEST(Colors, ConvertToAndFromEightBitsAndHex) {
    struct HexCase {
        const char* text;
        bool valid;
        std::array<uint8_t, 4> bytes;
    };
    // The leading # is optional. Six digits give an alpha of 255 and eight set it, so 80 at the
    // end becomes 128. Four or ten digits, a non-hex letter and an empty string are refused.
    const HexCase hex_cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}},
        {"ff800080", true, {255, 128, 0, 128}},
        {"#00000000", true, {0, 0, 0, 0}},
        {"#abcdef", true, {0xab, 0xcd, 0xef, 255}},
        {"#FF80", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
        {"#FF8000FF00", false, {}},
    };
    for (const HexCase& c : hex_cases) {
        const auto parsed = Color::from_hex(c.text);
        // An assertion, because parsed is dereferenced below whenever a valid result is expected.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(parsed->to_bytes(), c.bytes) << c.text;
        }
    }
    struct ByteCase {
        Color color;
        std::array<uint8_t, 4> bytes;
    };
    // Channels are clamped to 0..1 and then rounded: 1.5 gives 255 and -0.2 gives 0, while 0.002 *
    // 255 = 0.51 gives 1 and 0.998 * 255 = 254.49 gives 254.
    const ByteCase byte_cases[] = {
        {{0.5f, 0.25f, 1.0f, 0.0f}, {128, 64, 255, 0}}, // round(127.5) = 128, round(63.75) = 64
        {{1.5f, -0.2f, 0.002f, 0.998f}, {255, 0, 1, 254}},
        {{0.6f / 255.0f, 0.4f / 255.0f, 1, 1}, {1, 0, 255, 255}},
    };
    for (const ByteCase& c : byte_cases) {
        EXPECT_EQ(c.color.to_bytes(), c.bytes) << c.color.r << " " << c.color.g;
    }
    EXPECT_EQ(Color::from_bytes(255, 0, 128).to_bytes(), (std::array<uint8_t, 4>{255, 0, 128, 255}));
    EXPECT_EQ(engine::lerp(Color::black(), Color::white(), 0.5f), Color::grey());
}
