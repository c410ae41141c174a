// The real main menu in a client that draws only changes: a view where nothing moves draws nothing at
// all, and the main page, where the selected character breathes, draws a few frames a second, not sixty.

#include "menus/Scene_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/client/Client.h"
#include "platform/client/Project_Font.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "scenes/Element_Paths.h"
#include "scenes/Scenes.h"
#include "state/Stored_Keys.h"

#include <gtest/gtest.h>

namespace {

class StillMenu : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 5, .assets = &assets}};
    engine::Client& client = world.system<engine::Client>();

    void SetUp() override {
        Register_Scenes(world);
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        // A returning player: no tutorial, announcement or name panel over the menu.
        state::Set_Flag(world.settings(), state::Keys::Tutorial_State);
        state::Set_Flag(world.settings(), state::Keys::Announcement_State);
        state::Set(world.settings(), state::Keys::username, "abc123-Oyuncu");
        const engine::ClientResult opened = client.open({.offscreen = true,
                                                         .width = 540,
                                                         .height = 960,
                                                         .vsync = false,
                                                         .draw_only_changes = true,
                                                         .font = project_font()});
        ASSERT_TRUE(opened.ok()) << opened.reason;
        ASSERT_TRUE(world.load_scene_now(MAIN_MENU_SCENE_NAME));
    }
    /// Steps FRAMES at the fixed step; returns how many of them drew.
    int drawn_frames(int frames) {
        int drawn = 0;
        for (int frame = 0; frame < frames; ++frame) {
            world.step_fixed();
            drawn += client.drew_last_frame() ? 1 : 0;
        }
        return drawn;
    }
};

TEST_F(StillMenu, AViewWithNothingMovingDrawsNothingAndTheBreathingShowcaseDrawsAFewFramesASecond) {
    constexpr int SECOND = 60;
    const struct View {
        const char* name;
        const char* press; ///< the button that opens it (null: the menu as it opens)
        int fewest;        ///< frames of one second that must draw at least, and at most
        int most;
    } views[] = {
        // The idle breath lifts the chest by a few pixels: a handful of frames show it, most are skipped.
        {"main page", nullptr, 1, SECOND / 4},
        // Game time stops under the settings: the character holds its breath.
        {"settings", "Canvas/Top_Bar/Settings_Button", 0, 0},
        // Full-screen pages hide the character: its breath is no change.
        {"characters", MENU_CHARACTER_BUTTON, 0, 0},
        {"wardrobe", MENU_WARDROBE_BUTTON, 0, 0},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        ASSERT_TRUE(world.load_scene_now(MAIN_MENU_SCENE_NAME));
        drawn_frames(SECOND); // the interface settles
        if (view.press != nullptr) {
            engine::Object* button = world.find(view.press);
            ASSERT_NE(button, nullptr);
            button->get_component<engine::Button>()->click();
            drawn_frames(SECOND); // panels slide in, popups open
        }
        // Two breaths, so every phase of one is seen.
        const int drawn = drawn_frames(4 * SECOND);
        EXPECT_GE(drawn, 4 * view.fewest);
        EXPECT_LE(drawn, 4 * view.most);
    }
}

TEST_F(StillMenu, AStillViewDrawsAgainWhenThePlayerChangesIt) {
    world.find("Canvas/Top_Bar/Settings_Button")->get_component<engine::Button>()->click();
    drawn_frames(60);
    ASSERT_EQ(drawn_frames(30), 0);
    // Closing the settings lets game time and the breath go on.
    engine::Object* close = world.find(MENU_SETTINGS_CLOSE);
    ASSERT_NE(close, nullptr);
    close->get_component<engine::Button>()->click();
    EXPECT_GT(drawn_frames(120), 0);
}

} // namespace
