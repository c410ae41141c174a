// The splash and the main menu as a player meets them: built from the authored assets, pressed where
// they are drawn, through a round and back, across a restart, at other screen sizes, and refusing bad
// authored values with one error naming the file and the field.
#include "audio/SoundManager.h"
#include "menus/Character_Group.h"
#include "menus/Menu_Navigation_Class.h"
#include "menus/Menu_Notice.h"
#include "menus/Monetary_System_Class.h"
#include "menus/Progress_Keeper.h"
#include "menus/Shop_System_Class.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/DrawList.h"
#include "platform/services/OnlineServices.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "round/Game_Preparation.h"
#include "scenes/Element_Paths.h"
#include "scenes/Scenes.h"
#include "scenes/menu/Menu_Records.h"
#include "scenes/splash/Splash_Scene.h"
#include "shop/Character_Class.h"
#include "shop/Wardrobe_Keeper.h"
#include "state/Stored_Keys.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// One launch of the game on the stored settings in FOLDER, with its own records read from ASSETS.
struct Menu_Launch {
    // Two launches built on the same folder open the same settings.db, which is how a test plays a
    // restart: the records are read anew from the assets while the stored keys stay. With
    // light_round true, Game_Scene is a stub that counts its builds. Pass false when a test needs
    // what the real round creates, such as Game_Preparation or the Players objects.
    Menu_Launch(const fs::path& folder, const fs::path& asset_folder, bool light_round = true)
        : assets(asset_folder), store(engine::Settings::open(folder / "settings.db")) {
        // This comes before the light round below, because both register the name Game_Scene and
        // the later registration is the one the tests count on.
        Register_Scenes(world);
        if (light_round) { // the menu's tests need only that the round was asked for
            world.register_scene("Game_Scene", [this](engine::World&) { ++rounds; });
        }
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        // A player with a tournament name: the name panel (its own tests) would cover the menu.
        if (!state::Has(*store, state::Keys::username)) {
            // The name is written when the store has none, so a second launch on the same folder
            // keeps the stored one. A test that wants the name panel has to delete this key after
            // construction and before it loads the menu.
            state::Set(*store, state::Keys::username, "abc123-Oyuncu");
        }
    }
    // Every frame has the fixed length of one sixtieth of a second, so waits are exact frame
    // counts and do not depend on the speed of the machine.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.step(1.0f / 60.0f);
        }
    }
    // Adding 0.5 before the cast rounds to the nearest frame, where the cast alone would drop a
    // frame if the product fell just under a whole number. 2.40 seconds gives 144 frames and 1.1
    // seconds gives 66.
    void run_for(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }
    /// The object at PATH, hidden or not (a lookup by path sees active objects only).
    engine::Object& find(const std::string& path) {
        // The path is split at its first slash: Canvas/Panels/Main_Page becomes the root Canvas,
        // looked up in the world, and the child path Panels/Main_Page, looked up from that root.
        // The root itself must therefore be active, while what lies below it may be hidden.
        const size_t slash = path.find('/');
        engine::Object* root = world.find(path.substr(0, slash));
        // A path without a slash names the root itself. A root that was not found takes the same
        // branch and stays null, so find_child is not called on a null pointer and the check below
        // reports the path.
        engine::Object* found =
            slash == std::string::npos || root == nullptr ? root : root->find_child(path.substr(slash + 1));
        if (found == nullptr) {
            // Throwing ends the test with the missing path in the message, and lets callers use
            // the returned reference without a check of their own.
            throw std::runtime_error("no object at " + path);
        }
        return *found;
    }
    /// Presses the element at PATH where it is drawn and lets go a frame later, as a finger does.
    void tap(const std::string& path) {
        // The position is taken from the laid-out rectangle at the moment of the press, so an
        // element that is still sliding is pressed where it stands now. The element needs a
        // RectTransform, and tests that change page first wait about a second for this reason.
        const engine::Vec2 at = find(path).get_component<engine::RectTransform>()->screen_rect().centre();
        auto& input = world.system<engine::Input>();
        // The press and the release each get a frame of their own, so the world sees both states
        // of the pointer. A tap therefore moves the world on by two frames, which counts in tests
        // that measure time.
        input.set_pointer(at, true);
        step();
        input.set_pointer(at, false);
        step();
    }
    /// True when an emitter of the scene plays CLIP.
    bool playing(const std::string& clip) {
        for (const engine::AudioSource* source : world.find_components<engine::AudioSource>()) {
            // The source holds a handle, which the audio system turns into the clip. The result
            // can be null, so it is tested before its name is read.
            const engine::AudioClip* played = world.system<engine::AudioSystem>().clip(source->clip);
            if (source->is_playing() && played != nullptr && played->name == clip) {
                return true;
            }
        }
        return false;
    }
    // The records belong to the launch's assets, not to a scene. A reference taken from here stays
    // good across scene changes, and a value written through it is what the menu works with, but
    // it must not outlive the launch.
    Shop_System_Class& shop() { return assets.record<Shop_System_Class>(); }
    Monetary_System_Class& wallet() { return assets.record<Monetary_System_Class>(); }

    // The order of these members matters. The world is given pointers to the store and the assets,
    // so both must be built before it, and since members are destroyed in reverse order, both are
    // still alive while the world is taken down.
    engine::Assets assets;
    std::unique_ptr<engine::Settings> store;
    engine::World world{{.seed = 5, .settings = store.get(), .assets = &assets}};
    // Raised by the light Game_Scene each time it is built, and left at zero when the launch uses
    // the real round.
    int rounds = 0;
};

// GoogleTest builds a new fixture for each test, so each test starts with its own folder and no
// stored settings. Launches inside one test share that folder.
class MainMenu : public ::testing::Test {
  protected:
    const engine::TemporaryFolder temporary{"kalabalik_menu"};
    // Declared after the temporary folder because it is initialised from it.
    const fs::path folder = temporary.path();

    /// A copy of the authored assets with FILE's JSON changed by SPOIL.
    fs::path spoiled_assets(const std::string& file, const std::function<void(nlohmann::json&)>& spoil) {
        const fs::path copy = folder / "assets";
        fs::create_directories(copy);
        // Overwriting puts the authored files back over whatever an earlier case changed in the
        // same copy, so each case carries just its own bad value and not those of the cases before
        // it.
        fs::copy(KALABALIK_ASSET_DIR, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ifstream in(copy / file);
        nlohmann::json json = nlohmann::json::parse(in);
        // The file is closed before it is opened again for writing under the same path.
        in.close();
        spoil(json);
        // The output stream is a temporary that is destroyed at the end of this statement, which
        // flushes and closes the file. The copy is complete by the time its path is returned.
        std::ofstream(copy / file) << json.dump();
        return copy;
    }
};

// Both prefixes end in a slash so that an element's name can follow directly. They are plain
// character pointers, so one side of a concatenation has to be wrapped in std::string first.
constexpr const char* PANELS = "Canvas/Panels/";
constexpr const char* CHARACTERS = "Canvas/Panels/Character_Panel/";

// Character_Index maps a character to its carousel slot, and slot 0 is the middle. This searches
// the map backwards: if the entry of character 3 is 0, the answer is 3. It is -1 when no card
// stands in the middle.
int centred(const Shop_System_Class& shop) {
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        if (shop.Character_Index[static_cast<size_t>(c)] == 0) {
            return c;
        }
    }
    return -1;
}

} // namespace

// The two waits close in on 2.45 seconds from both sides. One frame and then 144 more make about
// 2.42 seconds, when the splash must still be there; another 6 make about 2.52 seconds, when the
// menu must have replaced it.
TEST_F(MainMenu, TheSplashPlaysItsMusicAndOpensTheMenuAfterTwoPointFourFiveSeconds) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    ASSERT_TRUE(launch.world.load_scene_now(SPLASH_SCENE_NAME));
    launch.step();
    EXPECT_TRUE(launch.playing("Loading_Bg"));
    EXPECT_FLOAT_EQ(state::Get(*launch.store, state::Keys::Music_Level), 1.0f) << "a first launch is audible";
    launch.run_for(2.40);
    EXPECT_EQ(launch.world.scene_name(), SPLASH_SCENE_NAME);
    launch.run_for(0.10);
    EXPECT_EQ(launch.world.scene_name(), "Main_Menu");
}

// One visit in the order a player makes it: close the announcement, open the carousel, turn it,
// buy, select, return to the main page and play. Each stage relies on the state left by the one
// before, so the steps cannot be reordered.
TEST_F(MainMenu, ThePlayerBuysSelectsAndPlaysTheNewCharacterThroughTheButtons) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
    launch.step();
    EXPECT_TRUE(launch.find(MENU_ANNOUNCEMENT_POPUP).active_self()) << "the first visit shows the announcement";
    launch.tap(MENU_ANNOUNCEMENT_CLOSE);
    EXPECT_FALSE(launch.find(MENU_ANNOUNCEMENT_POPUP).active_self());

    launch.tap(MENU_CHARACTER_BUTTON);
    EXPECT_TRUE(launch.playing("Button_Click"));
    // The page change needs time to finish. Without this wait the next tap could aim at an element
    // that is not yet in its place.
    launch.run_for(1.1);
    EXPECT_EQ(launch.assets.record<Menu_Navigation_Class>().Menu_State, "Character");
    Shop_System_Class& shop = launch.shop();
    launch.tap(std::string(CHARACTERS) + "Next_Button"); // the card on the right comes to the centre
    EXPECT_TRUE(launch.playing("Button_Click_2")) << "the carousel's step sound";
    launch.run_for(1.1);
    // The character is read from the record after the turn, not written as a number, so the test
    // holds whichever card the authored slots bring to the middle.
    const int wanted = centred(shop);
    ASSERT_EQ(shop.Shop_State[static_cast<size_t>(wanted)], "Buy");
    // Five coins more than the price make the balance after the purchase show that the exact price
    // was taken: a free purchase would leave more, and emptying the purse would leave 0.
    launch.wallet().Money = shop.Price[static_cast<size_t>(wanted)] + 5;
    launch.tap(std::string(CHARACTERS) + "State_Button/Buy_Button");
    EXPECT_EQ(shop.Shop_State[static_cast<size_t>(wanted)], "Selectable");
    EXPECT_EQ(launch.wallet().Money, 5);
    launch.step();
    launch.tap(std::string(CHARACTERS) + "State_Button/Select_Button");
    EXPECT_EQ(shop.Selected_Character(-1), wanted);
    launch.step();
    EXPECT_TRUE(launch.find(std::string(CHARACTERS) + "State_Button/Selected_Marker").active_self());

    launch.tap(MENU_MAIN_BUTTON);
    launch.run_for(1.1);
    const auto* group = launch.world.find_component<Character_Group>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Index, wanted) << "the main page shows the character just selected";
    launch.tap(std::string(PANELS) + "Main_Page/Play_Button");
    // The tap has already run two frames when it returns, and the round must have been entered
    // exactly once within them.
    EXPECT_EQ(launch.rounds, 1);
}

// The first launch goes from the menu to the real round and back, and the second opens the same
// store with fresh records. What the second one shows can therefore come only from the stored
// settings.
TEST_F(MainMenu, WhatThePlayerBoughtSurvivesARoundAndARestartAndTheRoundIsLedByIt) {
    // Both values are declared outside the block because the first launch, with its records, is
    // destroyed at the end of it and they are compared again after the restart.
    int wanted = -1;
    int money = 0;
    {
        Menu_Launch launch(folder, KALABALIK_ASSET_DIR, false);
        ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
        launch.step();
        // Leaving the menu from a page other than the main one gives the later check something to
        // prove: Menu_State lives in a record that outlasts the scene, so the return has to reset
        // it.
        launch.tap(MENU_WARDROBE_BUTTON); // left on the wardrobe
        launch.run_for(1.1);
        Shop_System_Class& shop = launch.shop();
        wanted = 1;
        launch.wallet().Money = 2000;
        // Both entries are written together to keep the rule that one character at a time is
        // selected.
        shop.Shop_State[0] = "Selectable";
        shop.Shop_State[1] = "Selected"; // as the carousel would
        launch.step();
        // The balance is read back after a frame, so the later comparisons use the value the menu
        // itself settled on.
        money = launch.wallet().Money;
        launch.world.request_scene("Game_Scene");
        launch.step();
        const auto* preparation = launch.world.find_component<Game_Preparation>();
        ASSERT_NE(preparation, nullptr);
        EXPECT_EQ(preparation->Character_Index, wanted) << "the selected character leads the round";
        // The menu is built a second time in the same launch, over records that still hold the
        // run's values. Selection and balance must come through that rebuild unchanged.
        launch.world.request_scene("Main_Menu");
        launch.step(2);
        EXPECT_EQ(launch.assets.record<Menu_Navigation_Class>().Menu_State, "Main_Menu") << "back on the main page";
        EXPECT_EQ(launch.world.find_component<Character_Group>()->Index, wanted);
        EXPECT_EQ(launch.wallet().Money, money);
    }
    Menu_Launch restarted(folder, KALABALIK_ASSET_DIR);
    ASSERT_TRUE(restarted.world.load_scene_now("Main_Menu"));
    restarted.step();
    EXPECT_EQ(restarted.shop().Selected_Character(-1), wanted);
    EXPECT_EQ(restarted.wallet().Money, money);
    EXPECT_FALSE(restarted.find(MENU_ANNOUNCEMENT_POPUP).active_self()) << "the announcement came once";
}

// Follows the settings popup, the Character page and the waiting screen in turn. Escape has to act
// on what is open at the time: first it closes the popup, later it leads from a page back to the
// main one.
TEST_F(MainMenu, PopupsOpenFromTheirButtonsAndEscapeWalksBack) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    // Marks the announcement as already seen before the menu loads, so its popup does not lie over
    // the buttons to be tapped. Several tests below do the same.
    state::Set_Flag(*launch.store, state::Keys::Announcement_State);
    ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
    launch.step();
    EXPECT_TRUE(launch.playing("Main_Menu_Bg")) << "the menu's music starts with the bottom bar";
    launch.tap("Canvas/Top_Bar/Settings_Button");
    launch.step(); // the panel starts in the frame after it is shown
    EXPECT_TRUE(launch.find(MENU_SETTINGS_POPUP).active_self());
    EXPECT_EQ(launch.world.time().time_scale, 0.0f) << "the settings freeze game time";
    auto& input = launch.world.system<engine::Input>();
    // The key is held for one frame and released for the next, so a second call is seen as a new
    // press and not as the same key still held.
    auto escape = [&] {
        input.set_key(engine::Key::ESCAPE, true);
        launch.step();
        input.set_key(engine::Key::ESCAPE, false);
        launch.step();
    };
    escape();
    EXPECT_FALSE(launch.find(MENU_SETTINGS_POPUP).active_self());
    // Game time has to run again once the popup is gone; a scale left at 0 would carry the freeze
    // into whatever comes next.
    EXPECT_EQ(launch.world.time().time_scale, 1.0f);
    launch.tap(MENU_CHARACTER_BUTTON);
    escape();
    EXPECT_EQ(launch.assets.record<Menu_Navigation_Class>().Menu_State, "Main_Menu");

    launch.tap(std::string(PANELS) + "Main_Page/Waiting_Button");
    EXPECT_TRUE(launch.find("Canvas/Waiting_Popup").active_self());
    // 3.2 seconds are 192 frames, a little past the 180 frames that make 3 seconds.
    launch.run_for(3.2);
    EXPECT_EQ(launch.rounds, 1) << "the waiting screen enters the round past 3 seconds";
}

// Checks the layout by the drawn rectangles at four window sizes: a small and a large portrait of
// the same shape, a tall narrow one, and a landscape one. The half pixel allowed in most
// comparisons absorbs rounding in the layout.
TEST_F(MainMenu, EveryButtonStaysOnScreenAndClearOfTheBarsAtOtherWindowShapes) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
    const char* buttons[] = {MENU_PLAY_BUTTON,
                             MENU_WHEEL_BUTTON,
                             MENU_WAITING_BUTTON,
                             "Canvas/Panels/Main_Page/Rank_Card",
                             "Canvas/Top_Bar/Settings_Button",
                             "Canvas/Top_Bar/Coin_Pill",
                             "Canvas/Top_Bar/Gem_Pill"};
    for (const engine::Vec2 screen :
         {engine::Vec2{540, 960}, engine::Vec2{1280, 720}, engine::Vec2{720, 1600}, engine::Vec2{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        // The size is set on the canvas directly, and the two frames after it let the layout
        // follow before rectangles are read.
        launch.find("Canvas").get_component<engine::Canvas>()->screen_size = screen;
        launch.step(2);
        // Screen y grows upwards here: the bar rests on the bottom edge with min.y at 0, and an
        // element is clear of it when its own min.y lies above the bar's max.y.
        const engine::Rect bar = launch.find(MENU_BOTTOM_BAR).get_component<engine::RectTransform>()->screen_rect();
        EXPECT_NEAR(bar.min.y, 0.0f, 0.5f);
        EXPECT_NEAR(bar.width(), screen.x, 0.5f);
        for (const char* path : buttons) {
            const engine::Rect rect = launch.find(path).get_component<engine::RectTransform>()->screen_rect();
            EXPECT_GE(rect.min.x, -0.5f) << path;
            EXPECT_LE(rect.max.x, screen.x + 0.5f) << path;
            EXPECT_LE(rect.max.y, screen.y + 0.5f) << path;
            EXPECT_GT(rect.min.y, bar.max.y) << path << " clears the bottom bar";
            // The smallest height allowed follows the window: 2.5 percent is 18 pixels at 720 high
            // and 48 pixels at 1920 high.
            EXPECT_GT(rect.height(), 0.025f * screen.y) << path << " stays large enough to press";
        }
    }
}

// Each case changes one value in a fresh copy of the assets and expects a single AssetError with
// the right file and field. It is tried twice, once at the menu and once at the splash.
TEST_F(MainMenu, BadAuthoredValuesStopTheBuildWithOneErrorNamingTheFileAndTheField) {
    // The field is compared as a whole string, so it must be spelled just as the loader reports
    // it, with list positions in brackets counted from 0.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(nlohmann::json&)> spoil;
        const char* field;
    };
    // Each change breaks one rule. Erasing entry 5 of Rank_Names leaves five names. A third
    // threshold of 1 falls below the second, which is 3. Giving entry 7 slot 0 puts it on a slot
    // another card already holds. The level error for a garment names the character, Pelmur, where
    // the other wardrobe errors give a position in the list.
    const Case cases[] = {
        {"a ladder of five", "ranks.json", [](nlohmann::json& j) { j["Rank_Names"].erase(5); }, "Rank_Names"},
        {"unsorted thresholds", "ranks.json", [](nlohmann::json& j) { j["Rank_Reach_Points"][2] = 1; },
         "Rank_Reach_Points[2]"},
        {"a carousel missing a card", "main_menu.json", [](nlohmann::json& j) { j["carousel"]["cards"].erase(9); },
         "carousel.cards"},
        {"cards out of order", "main_menu.json", [](nlohmann::json& j) { j["carousel"]["cards"][3]["character"] = 4; },
         "carousel.cards[3].character"},
        {"a card without its picture", "main_menu.json",
         [](nlohmann::json& j) { j["carousel"]["cards"][2]["picture"] = "name_nobody"; }, "carousel.cards[2].picture"},
        {"two cards on one slot", "shop.json", [](nlohmann::json& j) { j["Character_Index"][7] = 0; },
         "Character_Index[7]"},
        {"a rank icon the menu cannot draw", "ranks.json", [](nlohmann::json& j) { j["Rank_Icons"][4] = "rank_x"; },
         "Rank_Icons[4]"},
        {"a colour the menu needs", "main_menu.json", [](nlohmann::json& j) { j["palette"].erase("play"); },
         "palette.play"},
        {"a wardrobe whose lists differ in length", "wardrobe.json",
         [](nlohmann::json& j) { j["Characters"][3]["Trousers"]["State"].erase(0); }, "Characters[3].Trousers.State"},
        {"a wardrobe state nobody knows", "wardrobe.json",
         [](nlohmann::json& j) { j["Characters"][0]["Hats"]["State"][2] = "Owned"; }, "Characters[0].Hats.State[2]"},
        {"a character waiting for a level the ladder never reaches", "shop.json",
         [](nlohmann::json& j) { j["Unlock_Level"][9] = 11; }, "Unlock_Level[9]"},
        {"a garment waiting for a level the ladder never reaches", "wardrobe.json",
         [](nlohmann::json& j) { j["Characters"][1]["Shoes"]["Level"][3] = 12; }, "Pelmur.Shoes.Level[3]"},
        {"a wardrobe missing a category", "wardrobe.json",
         [](nlohmann::json& j) { j["Characters"][6].erase("Jackets"); }, "Characters[6].Jackets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path assets = spoiled_assets(c.file, c.spoil);
        // The launch is built outside the try block, so the bad value must not be met by the
        // constructor, which loads the sound bank. The error is expected from loading the scene.
        Menu_Launch launch(folder, assets);
        try {
            launch.world.load_scene_now("Main_Menu");
            // Reached only when the load did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "the menu was built";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.field, c.field);
            EXPECT_EQ(error.file, (assets / c.file).string()) << "the real path under the asset folder";
        }
        if (std::string(c.field).starts_with("palette")) {
            continue; // the look's names are checked as the menu is built
        }
        // A second launch has assets of its own that have read no menu record yet, so the splash
        // cannot profit from anything the first attempt loaded.
        Menu_Launch from_splash(folder, assets);
        EXPECT_THROW(from_splash.world.load_scene_now(SPLASH_SCENE_NAME), engine::AssetError)
            << "a launch at the splash refuses the menu's records before the menu is loaded mid-frame";
    }
}

// The slots are kept in the shop record, which outlives the scene. The test turns the carousel,
// loads the menu again in the same launch and expects the slots to be back at their start.
TEST_F(MainMenu, ACarouselLeftTurnedOpensAgainOnItsStartingSlotsAndNamesTheCentredCard) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    state::Set_Flag(*launch.store, state::Keys::Announcement_State);
    ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
    launch.step();
    launch.tap(MENU_CHARACTER_BUTTON);
    launch.tap(std::string(CHARACTERS) + "Next_Button");
    // This tap follows the first after two frames, while the cards may still be moving, and it
    // must count too: the name checked below is that of the card two steps on.
    launch.tap(std::string(CHARACTERS) + "Next_Button");
    launch.run_for(1.1);
    const std::string name_shown =
        launch.find(std::string(CHARACTERS) + "Name_Image_2/Name").get_component<engine::TextLabel>()->text;
    EXPECT_EQ(name_shown, "BRUVEK");
    // Asking for the scene that is already open builds it anew, and the record still holds the
    // turned slots at that moment.
    launch.world.request_scene("Main_Menu");
    launch.step(2);
    EXPECT_EQ(centred(launch.shop()), 0) << "the cards start again from their authored slots";
    EXPECT_EQ(launch.find(std::string(CHARACTERS) + "Name_Image_2/Name").get_component<engine::TextLabel>()->text,
              "ZORVAT");
}

// Prepare_Menu_Records copies the stored progress into the records without a scene. Once that is
// done, the records are the newer side, and loading the menu must write them to the store, not
// read the store over them.
TEST_F(MainMenu, PreparingTheRecordsAtLaunchRestoresWhatThePlayerOwnsBeforeAnyScene) {
    {
        Menu_Launch first(folder, KALABALIK_ASSET_DIR);
        state::Set(*first.store, state::Keys::Wallet_Money, 321);
        state::Set(*first.store, state::Keys::Character_Shop_States,
                   std::string_view("Selectable,Buy,Selected,Buy,Locked,Locked,Locked,Locked,Locked,Locked"));
        state::Set(*first.store, state::Keys::Music_Level, 0.3f);
        // The first launch opens no scene, so the test commits its three values itself before the
        // second launch reads them.
        first.store->commit();
    }
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    Prepare_Menu_Records(launch.world);
    EXPECT_EQ(launch.wallet().Money, 321);
    // Selected is the third entry of the stored list, hence character 2.
    EXPECT_EQ(launch.shop().Selected_Character(-1), 2);
    EXPECT_FLOAT_EQ(launch.world.system<engine::AudioSystem>().master_volume(), 0.3f);
    // From here the record says 500 and the store still says 321. The two checks at the end tell
    // the directions apart: a menu that read the store again would bring 321 back.
    launch.wallet().Money = 500; // a round's claim, in a scene with its own keeper
    launch.world.load_scene_now("Main_Menu");
    launch.step();
    EXPECT_EQ(launch.wallet().Money, 500) << "the menu's keeper does not read the store over the run's balance";
    EXPECT_EQ(state::Get(*launch.store, state::Keys::Wallet_Money), 500);
}

// After one tap the whole set of five categories is checked, so a page left open or a tab left
// tinted shows up as clearly as a missing one.
TEST_F(MainMenu, TheWardrobesTabsShowTheirOwnPage) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    state::Set_Flag(*launch.store, state::Keys::Announcement_State);
    ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
    launch.step();
    launch.tap(MENU_WARDROBE_BUTTON);
    launch.run_for(1.1);
    const std::string panel = std::string(PANELS) + "Wardrobe_Panel/";
    launch.tap(panel + "Tabs/Tab_shirt");
    for (const char* category : {"hat", "jacket", "shirt", "trousers", "shoes"}) {
        const bool pressed = std::string(category) == "shirt";
        EXPECT_EQ(launch.find(panel + "Page_" + category).active_self(), pressed) << category;
        const engine::Color tint = launch.find(panel + "Tabs/Tab_" + category).get_component<engine::Image>()->color;
        EXPECT_EQ(tint, pressed ? engine::Color::blue() : engine::Color::grey()) << category;
    }
}

namespace {

// Returns the material itself and not just its colour, so callers can ask two different questions:
// whether two characters look the same, and whether they share one material. The result is null
// for an object without a CharacterModel.
const engine::Material* shirt_of(const engine::Object& dressed) {
    const auto* model = dressed.get_component<engine::CharacterModel>();
    return model != nullptr ? model->material_of(static_cast<size_t>(engine::CharacterPart::BODY)) : nullptr;
}

struct Draws {
    size_t batches = 0;
    size_t character_instances = 0; ///< instances of parted (character) batches
};

// Builds a draw list for the world as it stands, without a step, so two calls with no step between
// them see the same positions. The world must have a main camera, since the pointer is
// dereferenced unchecked.
Draws draws_of(engine::World& world) {
    engine::DrawList list;
    list.build(world, *engine::Camera::main(world));
    Draws draws{.batches = list.batches().size()};
    for (const engine::DrawBatch& batch : list.batches()) {
        // A batch is one draw of many instances. Only parted batches add to the sum, so scenery
        // drawn in instances does not count as characters.
        draws.character_instances += batch.parted ? batch.instance_count : 0;
    }
    return draws;
}

} // namespace

// Follows one purchase all the way: bought and put on in the wardrobe, stored, restored in a
// second launch, shown on the menu's model and then worn in the real round by the leader and a
// copied follower.
TEST_F(MainMenu, AShirtBoughtAndPutOnInTheWardrobeIsWornAfterARestartByTheLeaderAndEveryFollower) {
    // Tile_1 stands for entry 1 of the shirt lists, the same entry that is checked in
    // Tshirts_State.
    const std::string shirts = std::string(PANELS) + "Wardrobe_Panel/Page_shirt/Tiles/Tile_1/";
    // The colour is copied out by value, because the record it comes from is gone when the first
    // launch ends.
    Color32 bought{};
    {
        Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
        state::Set_Flag(*launch.store, state::Keys::Announcement_State);
        ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
        launch.step();
        Character_Class& zorvat = launch.assets.record<Character_Classes>().Characters[0];
        ASSERT_EQ(launch.shop().Selected_Character(-1), 0);
        ASSERT_EQ(zorvat.Tshirts_State[1], "Buy");
        bought = zorvat.Tshirts_Colors[1];
        // A balance equal to the price tests the edge of the rule: having exactly enough must be
        // accepted.
        launch.wallet().Money = zorvat.Tshirts_Price[1];
        launch.tap(MENU_WARDROBE_BUTTON);
        launch.run_for(1.1);
        launch.tap(std::string(PANELS) + "Wardrobe_Panel/Tabs/Tab_shirt");
        launch.step();
        EXPECT_EQ(launch.find(shirts + "Buy_Button/Text").get_component<engine::TextLabel>()->text,
                  std::to_string(zorvat.Tshirts_Price[1]));
        launch.tap(shirts + "Buy_Button");
        EXPECT_EQ(launch.wallet().Money, 0) << "exactly enough";
        launch.tap(shirts + "Select_Button");
        EXPECT_EQ(zorvat.Tshirts_State[1], "Selected");
        // Putting one shirt on takes the other off but leaves it owned, so a type has one Selected
        // entry at a time.
        EXPECT_EQ(zorvat.Tshirts_State[0], "Selectable");
        EXPECT_EQ(shirt_of(launch.find("Characters_Group/Model_Zorvat"))->color, To_Color(bought))
            << "the menu's character wears it at once";
        // One more frame passes after the last press, before the launch ends and the second one
        // opens the same store.
        launch.step();
    }
    Menu_Launch restarted(folder, KALABALIK_ASSET_DIR, false);
    ASSERT_TRUE(restarted.world.load_scene_now("Main_Menu"));
    restarted.step();
    Character_Class& zorvat = restarted.assets.record<Character_Classes>().Characters[0];
    EXPECT_EQ(zorvat.Tshirts_State[1], "Selected") << "the purchase survives the restart";
    EXPECT_EQ(restarted.wallet().Money, 0);
    EXPECT_EQ(shirt_of(restarted.find("Characters_Group/Model_Zorvat"))->color, To_Color(bought));
    restarted.world.request_scene("Game_Scene");
    restarted.step();
    const engine::Object& leader = restarted.find("Players/Player_Zorvat");
    ASSERT_NE(shirt_of(leader), nullptr);
    EXPECT_EQ(shirt_of(leader)->color, To_Color(bought));
    // The copy is made from the same follower object the round keeps under Managements, and goes
    // under the player's crowd.
    engine::Object& follower = restarted.world.instantiate(restarted.find("Managements/Follower_Zorvat"),
                                                           &restarted.find("Strays_Group/Player_Crowd"));
    // The pointers are compared, not the colours. Two materials of equal colour would look right
    // but fail here.
    EXPECT_EQ(shirt_of(follower), shirt_of(leader)) << "one shared material: a follower is no extra draw";
    const engine::Object& pelmur = restarted.find("Players/Player_Pelmur");
    EXPECT_NE(shirt_of(pelmur)->color, To_Color(bought)) << "another character's wardrobe is its own";
}

// Compares the draw list of one and the same view before and after each garment gets its own
// colour. Equal batch counts show that a colour travels with the instance and does not split a
// batch.
TEST_F(MainMenu, ColoursPutOnEveryGarmentOfEveryCharacterCostTheRoundNoDrawCall) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR, false);
    // Marks the tutorial as done before the round is loaded.
    state::Set_Flag(*launch.store, state::Keys::Tutorial_State);
    ASSERT_TRUE(launch.world.load_scene_now("Game_Scene"));
    launch.step();
    // A crowd of sixty round the leader, copied as the round copies its followers.
    engine::Object& crowd = launch.find("Strays_Group/Player_Crowd");
    const engine::Vec3 at = launch.find("Players/Player_Zorvat").position();
    const engine::Object& follower = launch.find("Managements/Follower_Zorvat");
    for (int i = 0; i < 60; ++i) {
        // The whole-number division and remainder lay the sixty copies out in rows of eight, one
        // unit apart. Copy 59 has remainder 3 and quotient 7, so it stands at x -1 and z 3 from
        // the leader.
        const engine::Vec3 offset{float(i % 8) - 4.0f, 0, float(i / 8) - 4.0f};
        launch.world.instantiate(follower, at + offset, engine::Quat{}, &crowd);
    }
    launch.step();
    const Draws plain = draws_of(launch.world);
    // Guards the comparison below: with no crowd in view, equal counts would prove nothing.
    EXPECT_GT(plain.character_instances, 10u) << "crowds in view";
    int shade = 0;
    for (Character_Class& wardrobe : launch.assets.record<Character_Classes>().Characters) {
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            // Steps of 5 over ten characters with five garments run from 0 to 245, so the fifty
            // colours all differ and the cast to a byte does not wrap.
            wardrobe.Material(static_cast<Clothes_Type>(t))->color = engine::Color::from_bytes(uint8_t(shade), 40, 200);
            shade += 5;
        }
    }
    // No frame is stepped after the colouring, so nothing has moved and a difference in the counts
    // could come only from the colours.
    const Draws coloured = draws_of(launch.world);
    EXPECT_EQ(coloured.batches, plain.batches) << "colours are instance data, not batches";
    EXPECT_EQ(coloured.character_instances, plain.character_instances);
    std::printf("draw batches: %zu plain, %zu with 50 garment colours; %zu characters drawn\n", plain.batches,
                coloured.batches, coloured.character_instances);
}

namespace {

// Fails by exception when the path is wrong; the object must carry a TextLabel.
std::string text_at(Menu_Launch& launch, const std::string& path) {
    return launch.find(path).get_component<engine::TextLabel>()->text;
}

// The carousel turned by its ">" until CHARACTER stands in the middle.
void centre_by_arrows(Menu_Launch& launch, int character) {
    // The limit of one tap per character allows a full turn, so a card that never arrives ends the
    // loop and not the test run. Nothing is tapped when the character already stands in the
    // middle.
    for (int taps = 0; taps < CHARACTER_COUNT && centred(launch.shop()) != character; ++taps) {
        launch.tap(std::string(CHARACTERS) + "Next_Button");
        launch.run_for(1.1);
    }
    // A fatal assertion needs a function that returns void, and it leaves only this helper: the
    // calling test goes on after a failure here.
    ASSERT_EQ(centred(launch.shop()), character);
}

} // namespace

// For each case the points are stored before the menu loads, and the menu must work out the level,
// open what that level allows, store the result, and tell the player the level needed for the next
// items.
TEST_F(MainMenu, ThePointsOfALevelOpenItsCharactersAndGarmentsAndTheNextLevelsNameTheirLevel) {
    struct Case {
        int points, level;
        int next_character; ///< a character of level + 1, still locked
        int wardrobe_owner; ///< a character with a garment of level + 1, or -1 when no garment has it
    };
    // The authored ladder: 0, 3, 8, 15, 25, 40, 60, ... points for levels 1, 2, 3, ...
    const Case cases[] = {{3, 2, 5, -1}, {15, 4, 7, 0}, {25, 5, 8, 2}, {60, 7, 9, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        // Each case has to start as a new player. The write-ahead files go together with the
        // database, since SQLite could otherwise find remains of the case before. The previous
        // launch has been destroyed by now, so nothing holds them open.
        fs::remove_all(folder / "settings.db");
        fs::remove_all(folder / "settings.db-wal");
        fs::remove_all(folder / "settings.db-shm");
        Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
        state::Set_Flag(*launch.store, state::Keys::Announcement_State);
        state::Set(*launch.store, state::Keys::Current_Point, c.points);
        // Character 0 is the one selected in a new store, so owner 0 needs no preparation, and -1
        // means there is no wardrobe to look at.
        if (c.wardrobe_owner > 0) {
            std::string states;
            for (int i = 0; i < CHARACTER_COUNT; ++i) {
                // For owner 2 this builds Buy,Buy,Selected,Buy and then six times Locked. The
                // owner is tested first, so owner 6 becomes Selected although its place lies in
                // the locked range.
                states += std::string(i == 0 ? "" : ",") + (i == c.wardrobe_owner ? "Selected"
                                                            : i < 4               ? "Buy"
                                                                                  : "Locked");
            }
            state::Set(*launch.store, state::Keys::Character_Shop_States, std::string_view(states));
        }
        ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
        launch.step(2);
        EXPECT_EQ(text_at(launch, "Canvas/Notice/Banner/Text"), "YENİ KARAKTER AÇILDI!");
        const Shop_System_Class& shop = launch.shop();
        for (int i = 0; i < CHARACTER_COUNT; ++i) {
            const auto at = static_cast<size_t>(i);
            // Comparing two truth values checks both directions at once: nothing above the level
            // may be open, and nothing at or below it may remain locked. An item whose level
            // equals the player's is open.
            EXPECT_EQ(shop.Shop_State[at] == "Locked", shop.Unlock_Level[at] > c.level) << "character " << i;
        }
        // The stored text must match the record as it is now, so that what the level opened is
        // still open at the next launch.
        EXPECT_EQ(state::Get(*launch.store, state::Keys::Character_Shop_States), Join_Shop_States(shop)) << "stored";
        const Character_Classes& wardrobes = launch.assets.record<Character_Classes>();
        for (const Character_Class& wardrobe : wardrobes.Characters) {
            for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
                const auto type = static_cast<Clothes_Type>(t);
                for (size_t i = 0; i < wardrobe.States(type).size(); ++i) {
                    // The same two-way rule as for characters, applied to every entry of every
                    // garment type, whoever owns it.
                    EXPECT_EQ(wardrobe.States(type)[i] == "Locked", wardrobe.Level_Of(type, i) > c.level)
                        << wardrobe.Name << " " << Clothes_Type_Name(type) << " " << i;
                }
            }
        }
        EXPECT_EQ(state::Get(*launch.store, state::Keys::Wardrobe_States), Join_Wardrobe_States(wardrobes)) << "stored";

        const std::string next = std::to_string(c.level + 1);
        launch.tap(MENU_CHARACTER_BUTTON);
        launch.run_for(1.1);
        // The locked card has to be in the middle first, because the button below the carousel
        // speaks for the centred character.
        centre_by_arrows(launch, c.next_character);
        EXPECT_EQ(text_at(launch, std::string(CHARACTERS) + "State_Button/Locked_Button/Level"), "SEVİYE <BR>" + next);
        launch.tap(std::string(CHARACTERS) + "State_Button/Locked_Button");
        EXPECT_EQ(text_at(launch, "Canvas/Notice/Banner/Text"), next + ". SEVİYEDE AÇILIR");
        if (c.wardrobe_owner < 0) {
            continue;
        }
        const std::string hat = std::string(PANELS) + "Wardrobe_Panel/Page_hat/Tiles/Tile_3/";
        launch.tap(MENU_WARDROBE_BUTTON);
        launch.run_for(1.1);
        launch.tap(std::string(PANELS) + "Wardrobe_Panel/Tabs/Tab_hat");
        launch.step();
        EXPECT_EQ(text_at(launch, hat + "Locked_Button/Text"), "SEVİYE <BR>" + next);
        // The locked button takes a press too: it sells nothing and answers with the level that is
        // needed.
        launch.tap(hat + "Locked_Button");
        EXPECT_EQ(text_at(launch, "Canvas/Notice/Banner/Text"), next + ". SEVİYEDE AÇILIR");
    }
}

// The same refusal is tried at the three places that sell something. Each case gives the bar
// button that opens the page and the presses that lead to the purchase.
TEST_F(MainMenu, APurchaseTheCoinsDoNotCoverSaysSoAndChangesNothing) {
    const std::string wardrobe = std::string(PANELS) + "Wardrobe_Panel/";
    struct Case {
        const char* what;
        const char* bar_button;
        std::vector<std::string> taps; ///< the last one is the buy press
    };
    const Case cases[] = {
        {"a character",
         MENU_CHARACTER_BUTTON,
         {std::string(CHARACTERS) + "Next_Button", std::string(CHARACTERS) + "State_Button/Buy_Button"}},
        {"a wardrobe tile",
         MENU_WARDROBE_BUTTON,
         {wardrobe + "Tabs/Tab_hat", wardrobe + "Page_hat/Tiles/Tile_2/Buy_Button"}},
        {"a colour",
         MENU_WARDROBE_BUTTON,
         {wardrobe + "Colour_Panel/Categories/Category_Hats", wardrobe + "Colour_Panel/Swatches/Swatch_1",
          wardrobe + "Colour_Panel/Colour_Buy_Button"}},
    };
    // All three launches share one settings.db, so the balance is set by hand in each of them and
    // not taken from the store.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
        state::Set_Flag(*launch.store, state::Keys::Announcement_State);
        ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
        launch.step();
        launch.wallet().Money = 10;
        launch.tap(c.bar_button);
        launch.run_for(1.1);
        for (const std::string& path : c.taps) {
            launch.tap(path);
            launch.run_for(1.1);
        }
        // The loop has already pressed the buy button once and then waited. Pressing it again
        // makes the notice fresh, so it is checked right after a press and not at the end of its
        // time.
        launch.tap(c.taps.back());
        EXPECT_TRUE(launch.find("Canvas/Notice/Banner").active_self());
        EXPECT_EQ(text_at(launch, "Canvas/Notice/Banner/Text"), "YETERSİZ ALTIN");
        EXPECT_EQ(launch.wallet().Money, 10);
        const std::string shop_states = Join_Shop_States(launch.shop());
        const std::string wardrobe_states = Join_Wardrobe_States(launch.assets.record<Character_Classes>());
        // The wait is derived from the notice's own constant, so a changed display time does not
        // break the test.
        launch.run_for(Menu_Notice::SHOW_SECONDS + 0.1);
        EXPECT_FALSE(launch.find("Canvas/Notice/Banner").active_self()) << "the notice goes by itself";
        EXPECT_EQ(Join_Shop_States(launch.shop()), shop_states);
        EXPECT_EQ(Join_Wardrobe_States(launch.assets.record<Character_Classes>()), wardrobe_states);
    }
}

// Goes through the four states a hat can have: locked, worn, for sale, and owned but not worn.
// Money is plentiful, so a missing buy button can only be due to the state.
TEST_F(MainMenu, TheColourPanelSellsOnlyWhatIsForSaleAndTheModelAndPreviewWearTheChoice) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    state::Set_Flag(*launch.store, state::Keys::Announcement_State);
    ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
    launch.step();
    Character_Class& zorvat = launch.assets.record<Character_Classes>().Characters[0];
    // Written straight into the record before the page is opened, which spares the test a
    // purchase.
    zorvat.Hats_State[2] = "Selectable"; // owned, not worn
    launch.wallet().Money = 100000;
    const std::string colours = std::string(PANELS) + "Wardrobe_Panel/Colour_Panel/";
    launch.tap(MENU_WARDROBE_BUTTON);
    launch.run_for(1.1);
    launch.tap(colours + "Categories/Category_Hats");
    launch.tap(colours + "Swatches/Swatch_3"); // locked until level 5
    EXPECT_FALSE(launch.find(colours + "Colour_Buy_Button").active_self()) << "a locked hat is not for sale";
    EXPECT_EQ(text_at(launch, "Canvas/Notice/Banner/Text"), "5. SEVİYEDE AÇILIR");
    launch.tap(colours + "Swatches/Swatch_0"); // the hat worn
    EXPECT_FALSE(launch.find(colours + "Colour_Buy_Button").active_self()) << "the worn hat is not sold again";
    EXPECT_EQ(zorvat.Hats_State[0], "Selected");
    EXPECT_EQ(launch.wallet().Money, 100000);
    // The counterpart to the two refusals above: without it, a buy button that never appears would
    // pass.
    launch.tap(colours + "Swatches/Swatch_1");
    EXPECT_TRUE(launch.find(colours + "Colour_Buy_Button").active_self()) << "one for sale is offered";

    // An owned hat needs no purchase, so pressing its swatch is enough to put it on.
    launch.tap(colours + "Swatches/Swatch_2");
    const engine::Color chosen = To_Color(zorvat.Color_Of(Clothes_Type::Hats, 2));
    const auto* model = launch.find("Characters_Group/Model_Zorvat").get_component<engine::CharacterModel>();
    EXPECT_EQ(model->material_of(static_cast<size_t>(engine::CharacterPart::HAT))->color, chosen)
        << "the menu's model wears it";
    // The preview picture is checked a frame later than the model, which must already have changed
    // when the tap returns.
    launch.step();
    EXPECT_EQ(launch.find(std::string(PANELS) + "Wardrobe_Panel/Preview/Hat").get_component<engine::Image>()->color,
              chosen)
        << "and so does the wardrobe's picture of it";
}

// Every check on the wardrobe page is chosen so that it would come out differently if the page
// still showed character 0.
TEST_F(MainMenu, AnotherCharacterChosenFillsTheWardrobeWithItsOwnClothes) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    state::Set_Flag(*launch.store, state::Keys::Announcement_State);
    ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
    launch.step();
    launch.wallet().Money = 100000;
    launch.tap(MENU_CHARACTER_BUTTON);
    launch.run_for(1.1);
    launch.tap(std::string(CHARACTERS) + "Next_Button");
    launch.run_for(1.1);
    const int chosen = centred(launch.shop());
    // With character 0 in the middle the rest of the test could not tell the two wardrobes apart,
    // so it stops here.
    ASSERT_NE(chosen, 0);
    launch.tap(std::string(CHARACTERS) + "State_Button/Buy_Button");
    launch.tap(std::string(CHARACTERS) + "State_Button/Select_Button");
    ASSERT_EQ(launch.shop().Selected_Character(-1), chosen);
    Character_Class& wardrobe = launch.assets.record<Character_Classes>().Characters[static_cast<size_t>(chosen)];
    // Entry 1 is made owned for this character, while character 0 still has it for sale, so the
    // button shown on Tile_1 tells whose wardrobe fills the page.
    wardrobe.Hats_State[1] = "Selectable";
    launch.tap(MENU_WARDROBE_BUTTON);
    launch.run_for(1.1);
    const std::string panel = std::string(PANELS) + "Wardrobe_Panel/";
    launch.tap(panel + "Tabs/Tab_hat");
    launch.step();
    EXPECT_TRUE(launch.find(panel + "Page_hat/Tiles/Tile_1/Select_Button").active_self()) << "its own hat owned";
    EXPECT_EQ(text_at(launch, panel + "Page_hat/Tiles/Tile_2/Buy_Button/Text"), std::to_string(wardrobe.Hats_Price[2]));
    const engine::Object& icon = launch.find(panel + "Page_hat/Tiles/Tile_2/Icon_Holder/Icon");
    const engine::Color tile_colour = To_Color(wardrobe.Color_Of(Clothes_Type::Hats, 2));
    bool drawn_in_its_colour = false;
    // The icon is made of several images and only some may take the garment's colour, so one match
    // among them is enough.
    for (const engine::Image* part : icon.get_components_in_children<engine::Image>()) {
        drawn_in_its_colour = drawn_in_its_colour || part->color == tile_colour;
    }
    EXPECT_TRUE(drawn_in_its_colour) << "the tile draws the chosen character's hat";
    launch.tap(panel + "Colour_Panel/Categories/Category_Hats");
    EXPECT_EQ(launch.find(panel + "Colour_Panel/Swatches/Swatch_2").get_component<engine::Image>()->color, tile_colour);
    launch.tap(panel + "Page_hat/Tiles/Tile_1/Select_Button");
    EXPECT_EQ(wardrobe.Hats_State[1], "Selected") << "the press acts on the chosen character's wardrobe";
    // Checks the other side: the press must have left the same entry of character 0 as it was.
    EXPECT_EQ(launch.assets.record<Character_Classes>().Characters[0].Hats_State[1], "Buy");
}

TEST_F(MainMenu, ANewPlayersNameIsConfirmedOnceTheMenuSaysSoAndLaterPressesKeepIt) {
    Menu_Launch launch(folder, KALABALIK_ASSET_DIR);
    launch.world.system<engine::OnlineServices>().database_url = "http://127.0.0.1:1"; // nothing listens
    // Removes the name the launch's constructor has just stored. It has to happen before the menu
    // loads, since the panel opens for a player without one.
    launch.store->delete_key(state::Keys::username.name);
    state::Set_Flag(*launch.store, state::Keys::Announcement_State);
    ASSERT_TRUE(launch.world.load_scene_now("Main_Menu"));
    launch.step(2);
    ASSERT_TRUE(launch.find("Canvas/Username_Panel").active_self()) << "no name yet";
    launch.tap("Canvas/Username_Panel/Username_Keys/Key_A");
    launch.tap("Canvas/Username_Panel/Username_Keys/Key_Y");
    launch.tap("Canvas/Username_Panel/Username_Confirm");
    const std::string name = state::Get(*launch.store, state::Keys::username);
    // The typed letters follow a dash at the end of the name, after a generated part that cannot
    // be foretold, so only the last three characters are compared. A name shorter than three would
    // make substr throw.
    EXPECT_EQ(name.substr(name.size() - 3), "-AY");
    EXPECT_FALSE(launch.find("Canvas/Username_Panel").active_self()) << "the panel closes";
    EXPECT_EQ(text_at(launch, "Canvas/Notice/Banner/Text"), "İSİM KAYDEDİLDİ!");
    // The panel is opened again by hand, because the menu does not offer it to a player who has a
    // name. The second press must then leave the stored name whole.
    launch.find("Canvas/Username_Panel").set_active(true);
    launch.step();
    launch.tap("Canvas/Username_Panel/Username_Confirm");
    EXPECT_EQ(state::Get(*launch.store, state::Keys::username), name) << "the random part is not drawn again";
}
