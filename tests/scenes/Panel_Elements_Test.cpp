// Authored element trees: a drawn element covers what lies under it for taps as it does for the eye,
// unless it is authored to let them through.
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Panel_Elements.h"
#include "scenes/Scene_Data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// A button with a panel drawn over its right half (a later sibling), the panel authored as COVER_FIELDS.
nlohmann::json covered_button(const nlohmann::json& cover_fields) {
    nlohmann::json cover = {{"name", "Sticker"}, {"position", {150.0, 0.0}}, {"size", {300.0, 200.0}}};
    cover.update(cover_fields);
    return {{"elements",
             {{{"name", "Play"}, {"size", {400.0, 200.0}}, {"colour", "#43A047"}, {"button", true}}, cover}}};
}

TEST(PanelElements, ADrawnElementKeepsTapsOffTheButtonItCoversUnlessAuthoredToLetThemThrough) {
    struct Case {
        const char* cover;
        nlohmann::json fields;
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
        const engine::Vec2 covered{area.max.x - 20.0f, area.centre().y};
        const engine::Vec2 in_view{area.min.x + 20.0f, area.centre().y};
        engine::Input& input = world.system<engine::Input>();
        for (const engine::Vec2 at : {covered, in_view}) {
            input.set_pointer(at, true);
            world.step_fixed();
            input.set_pointer(at, false);
            world.step_fixed();
        }
        EXPECT_EQ(presses, c.covered_strip_presses ? 2 : 1) << "the half in view always presses";
        EXPECT_EQ(world.system<engine::EventSystem>().handler_at(covered) == play.get_component<engine::Button>(),
                  c.covered_strip_presses);
    }
}

} // namespace
