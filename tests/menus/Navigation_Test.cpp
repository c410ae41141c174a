// Menu navigation: the sliding panels, the bottom bar, the tab strip, the one-time announcement, the
// splash, the waiting screen and the way back with Escape.
#include "Menu_Fixture.h"
#include "menus/Announcement.h"
#include "menus/Menu_Controller.h"
#include "menus/Menu_Event.h"
#include "menus/Menu_Keys.h"
#include "menus/Menu_Tab_Controller.h"
#include "menus/Scene_Manager.h"
#include "menus/SplashScript.h"
#include "menus/Time_Counter.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "state/Stored_Keys.h"

#include <filesystem>

namespace {

// A menu whose bar and panel controller share one navigation record: a bar button calls
// Button_Click on the bar, Menu_State changes, and the controller slides the panels to match. The
// pointers stay null until a test calls build_menu(), which must come before anything that uses
// them. The tab strip test builds its own nodes and needs none of this.
class NavigationTest : public MenuFixture {
  protected:
    Menu_Navigation_Class navigation;
    Menu_Controller* controller = nullptr;
    Menu_Event* bar = nullptr;
    std::array<engine::Object*, 3> panels{};
    std::array<engine::Object*, 3> bar_buttons{};

    static constexpr float WIDTH = 1080.0f;

    // Three panels and five points one screen width apart, and a bar whose first child is its background.
    void build_menu() {
        engine::Object& root = element("Menus", nullptr, {}, {WIDTH, 1920});
        controller = &root.add_component<Menu_Controller>();
        controller->menu_Navigation_Class = &navigation;
        // The points lie at x = -2160, -1080, 0, 1080 and 2160, while the panels start at 0, 1080
        // and 2160, on the last three points. Showing the third panel moves each one two places
        // left, so the first ends at -2160. That is why three panels need five points.
        for (int i = 0; i < 5; ++i) {
            controller->Points[static_cast<size_t>(i)] =
                element("Point_" + std::to_string(i), &root, {(i - 2) * WIDTH, 0});
        }
        for (int i = 0; i < 3; ++i) {
            panels[static_cast<size_t>(i)] =
                &element("Panel_" + std::to_string(i), &root, {i * WIDTH, 0}, {WIDTH, 1920});
            controller->Menus[static_cast<size_t>(i)] = panels[static_cast<size_t>(i)];
        }
        engine::Object& bar_node = element("Bottom_Bar", nullptr, {0, -860}, {WIDTH, 200});
        // The background has to be created before the buttons, because the bar leaves out its
        // first child when it collects them.
        element("Background", &bar_node, {}, {WIDTH, 200}).add_component<engine::Image>();
        const char* states[] = {MENU_STATE_MAIN, MENU_STATE_CHARACTER, MENU_STATE_ACCESSORY};
        for (int i = 0; i < 3; ++i) {
            engine::Object& button =
                element(std::string("Bar_") + states[i], &bar_node, {(i - 1) * 360.0f, 0}, {340, 180});
            button.add_component<engine::Image>();
            // The highlight is created before the text so that it is the button's child 0, which
            // is where the tests look for it.
            element("Highlight", &button).set_active(i == 0);
            label("Text", &button).color = engine::Color::white().with_alpha(i == 0 ? 1.0f : 0.5f);
            bar_buttons[static_cast<size_t>(i)] = &button;
        }
        bar = &bar_node.add_component<Menu_Event>();
        bar->menu_Navigation_Class = &navigation;
        bar->menu_Controller = controller;
        for (int i = 0; i < 3; ++i) {
            // The listener outlives this loop, so it captures its own copies of the reference and
            // of the state string, not the loop's locals.
            engine::Ref<Menu_Event> events_ref(*bar);
            std::string state = states[i];
            bar_buttons[static_cast<size_t>(i)]->add_component<engine::Button>().add_listener(
                [events_ref, state] { events_ref->Button_Click(state); });
        }
    }
    float x_of(int panel) const { return panels[static_cast<size_t>(panel)]->local_position().x; }
    static engine::TextLabel& text_of(engine::Object& button) {
        return *button.find_child("Text")->get_component<engine::TextLabel>();
    }
};

} // namespace

TEST_F(NavigationTest, TheCharacterButtonLightsItselfAndSlidesEveryPanelOnePlaceLeft) {
    build_menu();
    step();
    EXPECT_EQ(bar->Bars.size(), 3u) << "the bar's first child is its background, not a button";
    engine::LogCapture log;
    tap(*bar_buttons[1]);
    EXPECT_EQ(Logged(log, "cliked it"), 1);
    EXPECT_EQ(navigation.Menu_State, MENU_STATE_CHARACTER);
    for (int i = 0; i < 3; ++i) {
        const bool pressed = i == 1;
        // An unpressed label must have alpha 128/255, about 0.50196, not the 0.5 that build_menu()
        // gave it. The tolerance of 1e-6 tells the two apart, so the tap has to have rewritten the
        // colour of the unpressed labels as well.
        EXPECT_NEAR(text_of(*bar_buttons[static_cast<size_t>(i)]).color.a, pressed ? 1.0f : 128.0f / 255.0f, 1e-6) << i;
        EXPECT_EQ(bar_buttons[static_cast<size_t>(i)]->child(0)->active_self(), pressed) << i;
    }
    EXPECT_TRUE(world.system<engine::Tweens>().is_tweening(*panels[0])) << "the slide starts within the frame";
    // The slide must be finished by then; positions are compared to within half a canvas unit.
    run_for(1.05);
    EXPECT_NEAR(x_of(0), -WIDTH, 0.5f);
    EXPECT_NEAR(x_of(1), 0.0f, 0.5f);
    EXPECT_NEAR(x_of(2), WIDTH, 0.5f);

    // The second slide starts from the character page, so the first panel goes from -1080 to -2160
    // and the third from 1080 to 0.
    tap(*bar_buttons[2]);
    run_for(1.05);
    EXPECT_NEAR(x_of(0), -2 * WIDTH, 0.5f);
    EXPECT_NEAR(x_of(2), 0.0f, 0.5f);
}

TEST_F(NavigationTest, AnUnknownStateMovesNothingAndLeavingTheMenuReopensItOnTheMainPage) {
    build_menu();
    step();
    // The state is written straight into the shared record, as no button carries this value. The
    // panels must still be at their starting places after the time a slide would take.
    navigation.Menu_State = "Shop";
    run_for(1.05);
    EXPECT_NEAR(x_of(0), 0.0f, 0.5f);
    EXPECT_NEAR(x_of(1), WIDTH, 0.5f);
    navigation.Menu_State = MENU_STATE_ACCESSORY;
    run_for(1.05);
    // No step follows before the check, so the state must be reset during the deactivation itself
    // and not on a later frame.
    controller->object().set_active(false); // the menu scene is left
    EXPECT_EQ(navigation.Menu_State, MENU_STATE_MAIN);
}

TEST_F(NavigationTest, PressingATabShowsOnlyItsPageAndTurnsOnlyItBlue) {
    engine::Object& strip = element("Tabs", nullptr, {0, 600}, {900, 120});
    element("Background", &strip, {}, {900, 120}).add_component<engine::Image>();
    std::vector<engine::Object*> pages;
    std::vector<engine::Object*> tabs;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(&element("Page_" + std::to_string(i), nullptr, {0, -200}, {900, 600}));
        engine::Object& tab = element("Tab_" + std::to_string(i), &strip, {(i - 1) * 300.0f, 0}, {280, 100});
        tab.set_tag("Tab_Menu");
        tab.add_component<engine::Image>();
        tab.add_component<engine::Button>();
        tabs.push_back(&tab);
    }
    // The controllers are added in a second loop, once all the pages exist, because each tab needs
    // the full list: it shows its own page and hides the others.
    for (engine::Object* tab : tabs) {
        auto& controller_of_tab = tab->add_component<Menu_Tab_Controller>();
        for (engine::Object* page : pages) {
            controller_of_tab.Scroll_Views.emplace_back(page);
        }
    }
    step();
    tap(*tabs[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[static_cast<size_t>(i)]->active_self(), i == 2) << i;
        const engine::Color colour = tabs[static_cast<size_t>(i)]->get_component<engine::Image>()->color;
        EXPECT_EQ(colour, i == 2 ? engine::Color::blue() : engine::Color::grey()) << i;
    }
    tap(*tabs[0]);
    EXPECT_TRUE(pages[0]->active_self());
    EXPECT_FALSE(pages[2]->active_self());
}

TEST(Announcement_Once, TheAnnouncementShowsOnTheFirstVisitAndNeverAgainAcrossRestarts) {
    const engine::TemporaryFolder folder("kalabalik_announce");
    // Each call is one launch: a new store opened on the same file and a new world, so only the
    // file carries anything from one visit to the next. The store is declared before the world
    // that points to it and is therefore destroyed after it.
    auto visit = [&] {
        auto store = engine::Settings::open(folder / "settings.db");
        engine::World world({.settings = store.get()});
        engine::Object& panel = world.create_object("Announcement_Panel");
        // The panel starts hidden, so finding it active at the end means the component showed it.
        panel.set_active(false);
        world.create_object("Announcement").add_component<Announcement>().announcementPanel = panel;
        world.step(1.0f / 60.0f);
        world.step(1.0f / 60.0f);
        return panel.active_self();
    };
    EXPECT_TRUE(visit());
    EXPECT_FALSE(visit());
    EXPECT_FALSE(visit());
}

TEST_F(MenuFixture, TheSplashMovesOnAfterTwoPointFourFiveSeconds) {
    int loads = 0;
    world.register_scene("Next", [&](engine::World&) { ++loads; });
    auto& splash = world.create_object("Splash").add_component<SplashScript>();
    splash.Scene_Name = "Next";
    // The two runs stop at about 2.40 and 2.50 seconds, one on each side of the 2.45 second delay,
    // so a delay that is clearly shorter or longer fails one of the two checks.
    run_for(2.40);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(world.scene_name(), "");
    run_for(0.10);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(world.scene_name(), "Next");
    // Five seconds would be time enough for two more delays of 2.45 seconds, so a routine that
    // kept running would raise the count.
    run_for(5.0);
    EXPECT_EQ(loads, 1) << "the load ends the splash and its routine";
}

TEST_F(MenuFixture, TheWaitingScreenCountsUpAndEntersTheRoundOncePastThreeSeconds) {
    int rounds = 0;
    world.register_scene(GAME_SCENE_NAME, [&](engine::World&) { ++rounds; });
    engine::Object& screen = world.create_object("Waiting");
    auto& manager = screen.add_component<Scene_Manager>();
    auto& counter = screen.add_component<Time_Counter>();
    counter.scene_Manager = manager;
    counter.Time_Text = label("Time_Text");
    engine::LogCapture log;
    run_for(2.0);
    EXPECT_EQ(counter.Time_Text->text, "00:01") << "whole seconds, the frame's count";
    EXPECT_EQ(rounds, 0);
    // This brings the total to about 3.1 seconds. The few frames left after the three second mark
    // are there to catch a second load or a second log entry.
    run_for(1.1);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(Logged(log, "Time has run out!"), 1);
}

TEST_F(MenuFixture, AWaitingScreenAuthoredPastThreeSecondsEntersTheRoundOnItsFirstFrame) {
    int rounds = 0;
    world.register_scene(GAME_SCENE_NAME, [&](engine::World&) { ++rounds; });
    engine::Object& screen = world.create_object("Waiting");
    auto& counter = screen.add_component<Time_Counter>();
    counter.scene_Manager = screen.add_component<Scene_Manager>();
    // The count starts above the limit of three seconds, so a single frame has to be enough.
    counter.timeRemaining = 3.5f;
    step();
    EXPECT_EQ(rounds, 1);
}

TEST_F(NavigationTest, EscapeClosesTheTopPopupThenGoesBackToTheMainPage) {
    build_menu();
    engine::Object& settings = element("Settings_Panel");
    engine::Object& wheel = element("Wheel_Panel");
    auto& keys = world.create_object("Keys").add_component<Menu_Keys>();
    keys.Popups = {settings, wheel};
    keys.Main_Button = bar_buttons[0];
    step();
    // The character page is opened first; otherwise the state would be the main page from the
    // start and the last Escape would prove nothing.
    tap(*bar_buttons[1]);
    ASSERT_EQ(navigation.Menu_State, MENU_STATE_CHARACTER);
    // The key goes down in one frame and up in the next, so every call counts as a new press and
    // not as a key still held from the call before.
    auto escape = [&] {
        input.set_key(engine::Key::ESCAPE, true);
        step();
        input.set_key(engine::Key::ESCAPE, false);
        step();
    };
    escape();
    EXPECT_FALSE(wheel.active_self()) << "the popup listed last is on top";
    EXPECT_TRUE(settings.active_self());
    escape();
    EXPECT_FALSE(settings.active_self());
    // An Escape that closes a popup must leave the page alone; only with both popups closed does
    // the next one change it.
    EXPECT_EQ(navigation.Menu_State, MENU_STATE_CHARACTER);
    escape();
    EXPECT_EQ(navigation.Menu_State, MENU_STATE_MAIN);
    EXPECT_NEAR(text_of(*bar_buttons[0]).color.a, 1.0f, 1e-6) << "the main-page button is lit as if pressed";
}
