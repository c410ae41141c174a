// Authored element trees: a drawn element covers what lies under it for taps as it does for the eye,
// unless it is authored to let them through; elements sit where their anchors put them, widgets come
// with their parts, and a bad tree is one error naming the file, the field and the element.
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/shared/Panel_Elements.h"
#include "scenes/shared/Scene_Data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Writes small element trees as JSON, reads them with Read_Panel_Elements and builds them onto a
// bare canvas, then checks which button a tap presses, where a rectangle falls on the screen, and
// which colours and texts the parts carry. The layout and widget tests share Canvas_World for
// this. The tap test makes a world for each case instead, and the error test needs no world, since
// a bad tree has to fail while it is read, before anything is built.
struct Canvas_World {
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 1, .assets = &assets}};
    // Initialised from the world, so it has to stay declared below it, just as the world stays
    // below the assets whose address it takes.
    engine::Object& canvas = make_canvas(world);

    // Static because it runs while the struct is still being constructed: it can touch only the
    // world passed to it.
    static engine::Object& make_canvas(engine::World& world) {
        engine::Object& canvas = world.create_object("Canvas");
        canvas.add_component<engine::RectTransform>();
        canvas.add_component<engine::Canvas>();
        return canvas;
    }

    // Reads the whole tree before building from it. The palette may be null for a tree that names
    // no palette colours; "test.json" is only the file name that a read error would report.
    void build(const nlohmann::json& tree, const Panel_Palette* palette = nullptr) {
        Build_Menu_Elements(world, canvas,
                            Read_Panel_Elements(engine::AssetFields(tree, "test.json", ""), "elements", palette));
    }

    // The path is relative to the canvas, so "Inset" finds Canvas/Inset. The rectangle comes back
    // in screen pixels, not in the canvas units the trees are written in.
    engine::Rect rect_of(const std::string& path) {
        return world.find("Canvas/" + path)->get_component<engine::RectTransform>()->screen_rect();
    }
};

// A button with a panel drawn over its right half (a later sibling), the panel authored as COVER_FIELDS.
nlohmann::json covered_button(const nlohmann::json& cover_fields) {
    // The button is 400 wide around the centre, from -200 to 200. The cover is 300 wide around
    // 150, from 0 to 300, so it hides the right half and runs 100 past the button's edge.
    nlohmann::json cover = {{"name", "Sticker"}, {"position", {150.0, 0.0}}, {"size", {300.0, 200.0}}};
    // Merges the case's fields into the cover; a key present in both takes the case's value.
    cover.update(cover_fields);
    return {
        {"elements", {{{"name", "Play"}, {"size", {400.0, 200.0}}, {"colour", "#43A047"}, {"button", true}}, cover}}};
}

TEST(PanelElements, ADrawnElementKeepsTapsOffTheButtonItCoversUnlessAuthoredToLetThemThrough) {
    struct Case {
        const char* cover;
        nlohmann::json fields;
        // Whether a tap on the hidden half of the button still reaches it.
        bool covered_strip_presses;
    };
    const Case cases[] = {
        {"an opaque panel", {{"colour", "#1E2746"}}, false},
        {"a panel authored to let taps through", {{"colour", "#1E2746"}, {"raycast_target", false}}, true},
        {"a label alone, no image", {{"text", "DEVAM"}, {"font_size", 60.0}}, true},
    };
    engine::Assets assets{KALABALIK_ASSET_DIR};
    const Scene_Look& look = assets.record<Game_Scene_Data>().look;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        // A new world for each case, so no cover, listener or pointer state carries over from the
        // one before; only the loaded assets are shared.
        engine::World world{{.seed = 1, .assets = &assets}};
        engine::Object& canvas = world.create_object("Canvas");
        canvas.add_component<engine::RectTransform>();
        canvas.add_component<engine::Canvas>();
        const nlohmann::json tree = covered_button(c.fields);
        Build_Panel_Elements(world, canvas, Read_Panel_Elements(engine::AssetFields(tree, "test.json", ""), "elements"),
                             look);
        int presses = 0;
        engine::Object& play = *world.find("Canvas/Play");
        play.get_component<engine::Button>()->add_listener([&presses] { ++presses; });
        const engine::Rect area = play.get_component<engine::RectTransform>()->screen_rect();
        // A point 20 pixels inside the button's right edge lies under the cover, and one 20 pixels
        // inside the left edge lies clear of it. Both are on the button, so only the cover can
        // make their results differ.
        const engine::Vec2 covered{area.max.x - 20.0f, area.centre().y};
        const engine::Vec2 in_view{area.min.x + 20.0f, area.centre().y};
        engine::Input& input = world.system<engine::Input>();
        for (const engine::Vec2 at : {covered, in_view}) {
            // The pointer is down for one step and up for the next, so the world sees both the
            // press and the release of each tap.
            input.set_pointer(at, true);
            world.step_fixed();
            input.set_pointer(at, false);
            world.step_fixed();
        }
        // Two taps are made: a cover that lets them through gives 2 presses, and one that blocks
        // gives 1, from the half in view.
        EXPECT_EQ(presses, c.covered_strip_presses ? 2 : 1) << "the half in view always presses";
        // Asks the event system directly who would take a tap at the covered point. This tells a
        // blocked tap from one that was lost for some other reason.
        EXPECT_EQ(world.system<engine::EventSystem>().handler_at(covered) == play.get_component<engine::Button>(),
                  c.covered_strip_presses);
    }
}

TEST(PanelElements, AnElementSitsWhereItsAnchorPivotAndInsetPutItInItsParent) {
    Canvas_World scene;
    scene.build({{"elements",
                  {{{"name", "Top_Right"}, {"anchor", {1.0, 1.0}}, {"size", {100.0, 50.0}}},
                   {{"name", "Left_Edge"},
                    {"anchor", {0.0, 0.5}},
                    {"pivot", {0.0, 0.5}},
                    {"position", {30.0, 0.0}},
                    {"size", {100.0, 50.0}}},
                   {{"name", "Inset"}, {"stretch", true}, {"inset", 40.0}},
                   {{"name", "Top_Band"}, {"anchor_min", {0.0, 0.75}}, {"anchor_max", {1.0, 1.0}}},
                   {{"name", "Whole"}, {"stretch", true}}}}});
    const engine::Rect canvas = scene.rect_of("Whole"); // the parent's own area, as the screen lays it out
    // Authored with an anchor but no pivot, and still expected to end flush with the canvas's
    // corner: the pivot has to follow the anchor when it is left out. A centred pivot would push
    // half of the box outside.
    const engine::Rect top_right = scene.rect_of("Top_Right");
    const engine::Rect left_edge = scene.rect_of("Left_Edge");
    const engine::Rect inset = scene.rect_of("Inset");
    const engine::Rect band = scene.rect_of("Top_Band");
    // The box is authored 100 units wide, so its width on screen gives the scale. If it were 50
    // pixels wide, a unit would be 0.5 pixels and the 40-unit inset below would be 20 pixels.
    const float unit = (top_right.max.x - top_right.min.x) / 100.0f; // screen pixels per canvas unit
    // With a scale of zero, the expected offsets below would shrink to nothing and a collapsed
    // layout could pass.
    ASSERT_GT(unit, 0.0f);
    // The canvas's top is its larger or its smaller y, as the screen counts: compare with the canvas's own.
    const float top = std::abs(top_right.max.y - canvas.max.y) < std::abs(top_right.min.y - canvas.min.y)
                          ? canvas.max.y
                          : canvas.min.y;
    EXPECT_NEAR(top_right.max.x, canvas.max.x, 0.01f) << "anchored and pivoted at its parent's right";
    EXPECT_TRUE(std::abs(top_right.max.y - top) < 0.01f || std::abs(top_right.min.y - top) < 0.01f) << "and at its top";
    // The pivot's x is 0, so the position of 30 moves the left side itself; with a centred pivot
    // it would move the middle of the box.
    EXPECT_NEAR(left_edge.min.x, canvas.min.x + 30.0f * unit, 0.01f) << "its left side 30 units from the left";
    EXPECT_NEAR(left_edge.centre().y, canvas.centre().y, 0.01f);
    EXPECT_NEAR(inset.min.x - canvas.min.x, 40.0f * unit, 0.01f) << "inset on every side";
    EXPECT_NEAR(canvas.max.x - inset.max.x, 40.0f * unit, 0.01f);
    EXPECT_NEAR(inset.min.y - canvas.min.y, 40.0f * unit, 0.01f);
    EXPECT_NEAR(canvas.max.y - inset.max.y, 40.0f * unit, 0.01f);
    EXPECT_NEAR(band.max.x - band.min.x, canvas.max.x - canvas.min.x, 0.01f) << "spans the parent's width";
    // The band has no size or position of its own: its anchors run from 0.75 to 1.0 of the
    // parent's height, which leaves 0.25 of it.
    EXPECT_NEAR(band.max.y - band.min.y, (canvas.max.y - canvas.min.y) * 0.25f, 0.01f) << "and its top quarter";
}

TEST(PanelElements, AWidgetComesWithItsPartsItsLabelAndItsPaletteColours) {
    Canvas_World scene;
    // The names the tree below uses in place of hex colours. The checks read the expected colours
    // from this same map, so the values can change without touching them.
    const Panel_Palette palette{{"play", engine::Color{0.2f, 0.8f, 0.3f, 1.0f}},
                                {"edge", engine::Color{0.1f, 0.4f, 0.2f, 1.0f}}};
    const nlohmann::json title_style = {{"font_size", 60.0}, {"colour", "#FFFFFF"}};
    // One tree mixes both ways to give a colour: "play" and "edge" go through the palette, while
    // the popup's dim and the title style are written as hex. The button and the popup each have a
    // title but differ in the parts they must create.
    scene.build({{"elements",
                  {{{"name", "Play_Button"},
                    {"anchor", {0.5, 0.0}},
                    {"size", {400.0, 150.0}},
                    {"widget",
                     {{"kind", "game_button"},
                      {"face", "play"},
                      {"lip", "edge"},
                      {"title", "OYNA"},
                      {"title_style", title_style}}}},
                   {{"name", "Help_Popup"},
                    {"size", {800.0, 600.0}},
                    {"hidden", true},
                    {"widget",
                     {{"kind", "popup"},
                      {"dim", "#00000080"},
                      {"body", "play"},
                      {"header", "edge"},
                      {"title", "YARDIM"},
                      {"title_style", title_style}}},
                    {"children",
                     {{{"name", "Body_Text"},
                       {"size", {700.0, 100.0}},
                       {"label", {{"text", "Merhaba"}, {"font_size", 40.0}, {"align", "left"}}}}}}}}}},
                &palette);
    engine::Object& play = *scene.world.find("Canvas/Play_Button");
    // The button component has to be on the authored node itself, since callers find the widget by
    // its own name; the face and the text are children of it.
    EXPECT_NE(play.get_component<engine::Button>(), nullptr);
    EXPECT_EQ(play.get_component<engine::Image>()->color, palette.at("edge")) << "the node's own image is the lip";
    EXPECT_EQ(scene.world.find("Canvas/Play_Button/Face")->get_component<engine::Image>()->color, palette.at("play"));
    EXPECT_EQ(scene.world.find("Canvas/Play_Button/Text")->get_component<engine::TextLabel>()->text, "OYNA");
    engine::Object& popup = Panel_Part(scene.canvas, "Help_Popup", "test.json");
    EXPECT_FALSE(popup.active_self()) << "the popup hides, not only its dialog";
    // Shown before its inside is examined; the check above has already confirmed that it started
    // hidden.
    popup.set_active(true);
    EXPECT_EQ(scene.world.find("Canvas/Help_Popup/Dialog/Title")->get_component<engine::TextLabel>()->text, "YARDIM");
    // Authored as a direct child of Help_Popup, yet looked for one level deeper, under the Dialog
    // that the widget creates.
    engine::Object* body_node = scene.world.find("Canvas/Help_Popup/Dialog/Body_Text");
    ASSERT_NE(body_node, nullptr) << "the popup's children go in its dialog";
    const auto* body = body_node->get_component<engine::TextLabel>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text, "Merhaba");
    EXPECT_EQ(body->horizontal_alignment, engine::HorizontalAlignment::LEFT);
}

TEST(PanelElements, ABadTreeIsOneErrorNamingTheFileTheFieldAndTheInnermostElement) {
    struct Case {
        const char* what;
        nlohmann::json leader; ///< the fields of an element "Leader" inside "Crowd"
        // The path the error must report. Crowd is elements[0] and Leader is its children[0], and
        // a fault in one number of a pair adds that number's index: an anchor of {2.5, 0.0} fails
        // at anchor[0]. A missing colour is reported against the palette instead.
        const char* field;
    };
    // Each case has one fault and is otherwise valid, so that the reported field can only come
    // from that fault. Most give a good size for this reason, as a missing size is an error by
    // itself.
    const Case cases[] = {
        {"a widget nobody draws",
         {{"size", {10.0, 10.0}}, {"widget", {{"kind", "star"}}}},
         "elements[0].children[0].widget.kind"},
        {"a colour the palette lacks", {{"size", {10.0, 10.0}}, {"colour", "plum"}}, "palette.plum"},
        {"an anchor far outside its parent",
         {{"size", {10.0, 10.0}}, {"anchor", {2.5, 0.0}}},
         "elements[0].children[0].anchor[0]"},
        {"a box of a negative size", {{"size", {-1.0, 10.0}}}, "elements[0].children[0].size[0]"},
        {"no size at all", nlohmann::json::object(), "elements[0].children[0].size"},
        {"an outline nobody knows",
         {{"size", {10.0, 10.0}}, {"label", {{"font_size", 40.0}, {"outline", "thick"}}}},
         "elements[0].children[0].label.outline"},
        {"a widget given a colour of its own",
         {{"size", {10.0, 10.0}}, {"colour", "#FFFFFF"}, {"widget", {{"kind", "panel"}, {"colour", "#FFFFFF"}}}},
         "elements[0].children[0].colour"},
        {"a popup without its title's style",
         {{"size", {10.0, 10.0}},
          {"widget", {{"kind", "popup"}, {"dim", "#000000"}, {"body", "#FFFFFF"}, {"header", "#FFFFFF"}}}},
         "elements[0].children[0].widget.title_style"},
    };
    // Holds "play" alone, so "plum" fails because the name is missing and not because there is no
    // palette to look in.
    const Panel_Palette palette{{"play", engine::Color::white()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the cases are const and the name still has to be added.
        nlohmann::json leader = c.leader;
        leader["name"] = "Leader";
        const nlohmann::json tree = {
            {"elements", {{{"name", "Crowd"}, {"size", {100.0, 100.0}}, {"children", {leader}}}}}};
        try {
            (void)Read_Panel_Elements(engine::AssetFields(tree, "test.json", ""), "elements", &palette);
            // Reached only when no error was thrown. It records a failure without ending the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "the tree was read";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.file, "test.json");
            EXPECT_EQ(error.field, c.field);
            const std::string message = error.what();
            // The message must name the element that holds the fault, and the next check makes
            // sure that the parent around it is not named as well.
            EXPECT_NE(message.find("(in element \"Leader\")"), std::string::npos) << message;
            EXPECT_EQ(message.find("\"Crowd\""), std::string::npos) << "only the element to fix: " << message;
        }
    }
}

} // namespace
