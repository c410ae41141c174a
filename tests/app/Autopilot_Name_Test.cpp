// The autopilot meets the tournament name panel the first time: it types its name on the panel's
// keyboard with taps, confirms it and closes the panel, as a player would.
#include "autopilot/Autopilot.h"
#include "online/FGLib.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/shared/Name_Panel_Builder.h"
#include "scenes/shared/Online_Data.h"
#include "scenes/shared/Scene_Data.h"
#include "state/Stored_Keys.h"

#include <gtest/gtest.h>

namespace {

// Runs the panel in a bare world with just a canvas and an FGLib, and judges the autopilot by two
// results: the panel is closed and the name is in the settings.
TEST(AutopilotName, TypesItsNameConfirmsAndClosesThePanel) {
    // A static flag outlives any one world, so it is reset before this test adds its own FGLib.
    FGLib::created = false;
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 9, .assets = &assets}};
    world.system<engine::OnlineServices>().database_url = "http://127.0.0.1:1"; // nothing listens
    world.system<engine::RenderSystem>().screen = {.width = 1080, .height = 1920};
    engine::Object& canvas = world.create_object("Canvas");
    canvas.add_component<engine::RectTransform>();
    canvas.add_component<engine::Canvas>();
    const Name_Panel panel =
        Build_Name_Panel(world, canvas, assets.record<Online_Data>(), assets.record<Game_Scene_Data>().look);
    Bind_Name_Panel(panel, world.create_object("FGLib").add_component<FGLib>());
    world.step_fixed();
    ASSERT_TRUE(panel.panel.active_self()) << "no name is stored, so the panel shows";
    Autopilot autopilot(3);
    // At most 1200 frames, so a panel that never closes fails the check below instead of hanging
    // the test.
    for (int frame = 0; frame < 60 * 20 && panel.panel.active_self(); ++frame) {
        // Fed before the step, so that the step runs with this frame's input.
        autopilot.feed(world);
        world.step_fixed();
    }
    EXPECT_FALSE(panel.panel.active_self());
    const std::string name = state::Get(world.settings(), state::Keys::username);
    // Sizes count bytes: İ takes two in UTF-8, so the total is 6 + 1 + 9 = 16. The assertion also
    // guards substr(6), which throws on a shorter string.
    ASSERT_EQ(name.size(), 6u + 1u + std::string("OTOPİLOT").size()) << name;
    EXPECT_EQ(name.substr(6), "-OTOPİLOT");
}

} // namespace
