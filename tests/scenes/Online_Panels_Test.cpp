// The authored online pieces built onto a canvas: the name panel's keyboard types into its field and its
// confirm names the player; the advert card opens for a shown advert and its close button ends it.
#include "online/Advert_Card.h"
#include "online/FGLib.h"
#include "online/GMA_Rew.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Element_Paths.h"
#include "scenes/shared/Advert_Card_Builder.h"
#include "scenes/shared/Name_Panel_Builder.h"
#include "scenes/shared/Online_Builder.h"
#include "scenes/shared/Online_Data.h"
#include "scenes/shared/Scene_Data.h"
#include "state/Stored_Keys.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Builds the online pieces onto a bare canvas, works them through button clicks, and reads the
// outcome from the labels, the stored settings and the active flags. Each test gets its own world
// from the fixture, so what it stores or opens ends with it; the exception is the static flag on
// FGLib, which the constructor resets. Tests that add FGLib or GMA_Rew step the world once before
// relying on them. The advert tests put their own advert service in place before the component
// that loads from it exists, then wait in real time for the load.
class OnlinePanels : public ::testing::Test {
  protected:
    OnlinePanels() {
        // The flag is static and so outlives a world: without the reset, a value left by an
        // earlier test in the same process would carry over into this one.
        FGLib::created = false;
        // Nothing listens on port 1: a confirm's write fails quietly instead of reaching a real server.
        world.system<engine::OnlineServices>().database_url = "http://127.0.0.1:1";
        canvas.add_component<engine::RectTransform>();
        canvas.add_component<engine::Canvas>();
    }
    // Looks a key up by the character it types, so "Ş" leads to the object Key_Ş. The panel must
    // already be built on the canvas.
    engine::Button& key(const std::string& character) {
        engine::Object* found = world.find("Canvas/Username_Panel/Username_Keys/Key_" + character);
        EXPECT_NE(found, nullptr) << character;
        return *found->get_component<engine::Button>();
    }

    // The order of these members matters: the world takes the address of the assets, and the
    // canvas is created in the world, so each must be constructed after the one it uses and
    // destroyed before it.
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 4, .assets = &assets}};
    const Online_Data& data = assets.record<Online_Data>();
    const Scene_Look& look = assets.record<Game_Scene_Data>().look;
    engine::Object& canvas = world.create_object("Canvas");
};

TEST_F(OnlinePanels, TheKeyboardTypesDeletesAndStopsAtTheLongestName) {
    const Name_Panel panel = Build_Name_Panel(world, canvas, data, look);
    EXPECT_FALSE(panel.panel.active_self());
    panel.panel.set_active(true);
    key("A").click();
    key("Ş").click();
    key("1").click();
    EXPECT_EQ(panel.text.text, "AŞ1");
    world.find("Canvas/Username_Panel/Username_Delete")->get_component<engine::Button>()->click();
    EXPECT_EQ(panel.text.text, "AŞ");
    // Three presses for the two characters left: they remove "Ş", then "A", and the last one meets
    // an empty field, which must stay empty.
    world.find("Canvas/Username_Panel/Username_Delete")->get_component<engine::Button>()->click();
    world.find("Canvas/Username_Panel/Username_Delete")->get_component<engine::Button>()->click();
    world.find("Canvas/Username_Panel/Username_Delete")->get_component<engine::Button>()->click();
    EXPECT_EQ(panel.text.text, "");
    // Presses five times more than the limit allows. "İ" takes two bytes in UTF-8, so a limit
    // counted in bytes would stop the name too early and fail the check below.
    for (int i = 0; i < data.max_name_characters + 5; ++i) {
        key("İ").click();
    }
    EXPECT_EQ(Character_Count(panel.text.text), static_cast<size_t>(data.max_name_characters));
    world.find("Canvas/Username_Panel/Username_Close")->get_component<engine::Button>()->click();
    EXPECT_FALSE(panel.panel.active_self());
}

TEST_F(OnlinePanels, TheFGLibShowsThePanelAndOneConfirmNamesThePlayerClosesAndKeepsTheName) {
    const Name_Panel panel = Build_Name_Panel(world, canvas, data, look);
    auto& lib = world.create_object("FGLib").add_component<FGLib>();
    Bind_Name_Panel(panel, lib);
    world.step_fixed();
    ASSERT_TRUE(panel.panel.active_self()) << "no name is stored, so the panel shows";
    key("E").click();
    key("C").click();
    key("E").click();
    panel.confirm.click();
    const std::string name = state::Get(world.settings(), state::Keys::username);
    // Six leading characters plus the four of "-ECE" make ten. The assertion stops the test here
    // on a shorter name, because substr(6) throws when the string has fewer than six characters.
    ASSERT_EQ(name.size(), 10u);
    EXPECT_EQ(name.substr(6), "-ECE");
    EXPECT_FALSE(panel.panel.active_self()) << "confirmed: the panel closes";
    // Each pass forces the panel open again and types one more letter, so a confirm that still
    // stored names would change the setting. The panel must close each time all the same.
    for (int press = 0; press < 3; ++press) { // a second finger on it, or the panel shown again
        panel.panel.set_active(true);
        key("E").click();
        panel.confirm.click();
        EXPECT_EQ(state::Get(world.settings(), state::Keys::username), name) << "press " << press;
        EXPECT_FALSE(panel.panel.active_self());
    }
}

TEST_F(OnlinePanels, TheAdvertCardOpensForAShownAdvertAndItsCloseEndsIt) {
    engine::OnlineServices& services = world.system<engine::OnlineServices>();
    // Must come before GMA_Rew is created and stepped, so that the advert it loads comes from this
    // service, which has no load delay.
    services.replace_adverts(std::make_unique<engine::DesktopAdverts>(engine::DesktopAdvertsDesc{.load_ms = 0}));
    Advert_Card& card = Build_Advert_Card(world, canvas, data, look);
    engine::Object& overlay = *card.Overlay.get();
    EXPECT_FALSE(overlay.active_self());
    auto& rew = world.create_object("GMA_Rew").add_component<GMA_Rew>();
    world.step_fixed();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120); // a hang only
    // The world is not stepped while waiting, so the advert has to become loaded without help from
    // the game loop.
    while (!rew.rewardedAd->is_loaded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rew.UserChoseToWatchAd();
    ASSERT_TRUE(overlay.active_self());
    // No step runs between the showing and this check, so the label must already hold its full
    // starting count of five seconds.
    EXPECT_EQ(card.Countdown_Text->text, "Ödül için: 5 sn");
    world.find(ADVERT_CLOSE)->get_component<engine::Button>()->click();
    EXPECT_FALSE(overlay.active_self());
    EXPECT_FALSE(card.Showing);
}

} // namespace

namespace {

TEST_F(OnlinePanels, TheMenusPiecesWorkTogether) {
    const Online_Menu_Parts parts = Build_Online_Menu(world, canvas, data, look);
    world.step_fixed();
    EXPECT_TRUE(parts.name_panel.panel.active_self());
    EXPECT_NE(world.find_component<FGLib>(), nullptr);
    // Compares addresses: the library must hold the very panel the menu built, not just some panel
    // of the same kind.
    EXPECT_EQ(world.find_component<FGLib>()->usernamePanel.get(), &parts.name_panel.panel);
    EXPECT_EQ(parts.fg_lib.object().parent(), nullptr) << "the store must be a root to outlive its scene";
}

TEST_F(OnlinePanels, TheRoundsAdvertIsShownOnItsCard) {
    world.system<engine::OnlineServices>().replace_adverts(
        std::make_unique<engine::DesktopAdverts>(engine::DesktopAdvertsDesc{.load_ms = 0}));
    const Online_Round_Parts parts = Build_Online_Round(world, canvas, data, look);
    world.step_fixed();
    // The round's advert component must carry the unit id configured on the service, not one of
    // its own.
    EXPECT_EQ(parts.ads.adUnitId, world.system<engine::OnlineServices>().advert_unit_id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120); // a hang only
    while (!parts.ads.rewardedAd->is_loaded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    parts.ads.UserChoseToWatchAd();
    EXPECT_TRUE(parts.card.Showing);
    EXPECT_TRUE(parts.card.Overlay->active_self());
}

} // namespace
