#include "menus/Announcement.h"
#include "menus/Menu_Controller.h"
#include "menus/Menu_Event.h"
#include "menus/Menu_Notice.h"
#include "menus/Monetary_System.h"
#include "menus/Scene_Manager.h"
#include "menus/Settings_System.h"
#include "menus/Spin_Wheel.h"
#include "menus/Time_Counter.h"
#include "online/Tournament_Board.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "scenes/Main_Menu_Parts.h"

#include <chrono>
#include <cmath>

namespace {

engine::Object& add_pill(Menu_Build& build, const std::string& name, engine::Object& parent, engine::Vec2 at,
                         engine::Ref<engine::TextLabel>& text) {
    engine::Object& pill =
        Add_Shape(build.world, name, parent, At({1, 1}, at, {250, 84}), build.data.colour("pill")).object();
    text = Add_Text(build.world, "Text", pill,
                    {.position = {24, 0}, .size = {-80, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}}, "0",
                    Menu_Text(build, "pill_text"));
    return pill;
}

void open_on_click(engine::Object& button, engine::Object* popup) {
    engine::Ref<engine::Object> target(popup);
    On_Click(button, [target] {
        if (engine::Object* shown = target.get()) {
            shown->set_active(true);
        }
    });
}

void add_close_button(Menu_Build& build, engine::Object& dialog, engine::Object& popup, const std::string& text) {
    engine::Object& close = Add_Game_Button(build.world, "Close_Button", dialog, At({0.5f, 0}, {0, 50}, {420, 130}),
                                            build.data.colour("play"), build.data.colour("play_edge"), text,
                                            Menu_Text(build, "state_button"));
    engine::Ref<engine::Object> target(popup);
    On_Click(close, [target] {
        if (engine::Object* shown = target.get()) {
            shown->set_active(false);
        }
    });
}

engine::Object& popup_of(Menu_Build& build, const std::string& name, engine::Vec2 size, const std::string& title) {
    const Main_Menu_Data& data = build.data;
    return Add_Popup(build.world, name, *build.canvas, size, title, data.colour("dim"), data.colour("dialog"),
                     data.colour("dialog_header"), Menu_Text(build, "dialog_title"));
}

engine::Slider& add_slider_row(Menu_Build& build, engine::Object& dialog, const std::string& name,
                               const std::string& caption, float y) {
    Add_Text(build.world, name + "_Caption", dialog, At({0, 1}, {60, y}, {500, 60}), caption,
             Menu_Text(build, "rank_name"))
        .horizontal_alignment = engine::HorizontalAlignment::LEFT;
    engine::Object& row = Add_Rect(build.world, name, dialog, At({0.5f, 1}, {0, y - 80}, {640, 70}));
    auto& slider = row.add_component<engine::Slider>();
    return slider;
}

void build_settings(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::Object& dialog = popup_of(build, "Settings_Popup", {840, 900}, data.text("settings"));
    engine::Object& popup = *dialog.parent();
    auto& settings = popup.add_component<Settings_System>();
    settings._Sound_System_Class = build.sound_settings;
    settings.Music_Slider = add_slider_row(build, dialog, "Music_Slider", data.text("music"), -190);
    settings.Sound_Slider = add_slider_row(build, dialog, "Sound_Slider", data.text("sound"), -390);
    Add_Text(build.world, "Vibration_Caption", dialog, At({0, 1}, {60, -600}, {500, 60}), data.text("vibration"),
             Menu_Text(build, "rank_name"))
        .horizontal_alignment = engine::HorizontalAlignment::LEFT;
    settings.Vİbration_Toggle = Add_Rect(build.world, "Vibration_Toggle", dialog, At({1, 1}, {-60, -592}, {180, 86}))
                                    .add_component<engine::Toggle>();
    engine::Ref<Settings_System> ref(settings);
    settings.Music_Slider->add_listener([ref](float) {
        if (Settings_System* system = ref.get()) {
            system->ValueChangeCheckMusic();
        }
    });
    settings.Sound_Slider->add_listener([ref](float) {
        if (Settings_System* system = ref.get()) {
            system->ValueChangeCheckSound();
        }
    });
    add_close_button(build, dialog, popup, data.text("close"));
    build.settings_popup = &popup;
}

void build_wheel(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::World& world = build.world;
    engine::Object& dialog = popup_of(build, "Wheel_Popup", {900, 1250}, data.text("wheel"));
    engine::Object& popup = *dialog.parent();
    const float radius = 300.0f;
    Add_Shape(world, "Wheel_Rim", dialog, At({0.5f, 0.5f}, {0, 90}, {2 * radius + 90, 2 * radius + 90}),
              data.colour("wheel_rim"), "circle");
    Add_Shape(world, "Wheel_Base", dialog, At({0.5f, 0.5f}, {0, 90}, {2 * radius + 50, 2 * radius + 50}),
              data.colour("wheel_base"), "circle");
    engine::Object& wheel = Add_Rect(world, "Wheel", dialog, At({0.5f, 0.5f}, {0, 90}, {0, 0}));
    for (int sector = 0; sector < 8; ++sector) {
        // Sector 0 stands under the pointer at angle 0; the wheel turns them all about its centre.
        const float angle = static_cast<float>(sector) * 45.0f * static_cast<float>(M_PI) / 180.0f;
        const engine::Vec2 at{-std::sin(angle) * radius * 0.68f, std::cos(angle) * radius * 0.68f};
        const std::string colour = sector == 0 ? "wheel_first" : (sector % 2 == 0 ? "wheel_even" : "wheel_odd");
        engine::Object& slice = Add_Shape(world, "Sector_" + std::to_string(sector), wheel,
                                          At({0.5f, 0.5f}, at, {190, 190}), data.colour(colour), "circle")
                                    .object();
        Add_Text(world, "Prize", slice, Fill_Parent(), sector == 0 ? "1" : "2", Menu_Text(build, "wheel_prize"));
    }
    Add_Shape(world, "Hub", dialog, At({0.5f, 0.5f}, {0, 90}, {150, 150}), data.colour("wheel_rim"), "circle");
    Add_Shape(world, "Pointer", dialog, At({0.5f, 0.5f}, {0, 90 + radius + 30}, {60, 110}),
              data.colour("wheel_pointer"));
    auto& spin = wheel.add_component<Spin_Wheel>();
    spin.winText = Add_Text(world, "Win_Text", dialog, At({0.5f, 0}, {0, 250}, {800, 90}), data.text("wheel_hint"),
                            Menu_Text(build, "win_text"));
    spin.Next_Text = Add_Text(world, "Next_Spin_Text", dialog, At({0.5f, 0}, {0, 175}, {800, 60}), "",
                              Menu_Text(build, "hint"));
    spin.Next_Format = data.text("wheel_next");
    spin.Spin_Interval = data.wheel_spin_interval_seconds;
    spin.wallet = &world.assets().record<Monetary_System_Class>();
    spin.Clock = [] {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    };
    add_close_button(build, dialog, popup, data.text("close"));
    build.wheel_popup = &popup;
}

void build_waiting(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::Object& dialog = popup_of(build, "Waiting_Popup", {820, 620}, data.text("waiting"));
    engine::Object& popup = *dialog.parent();
    Add_Text(build.world, "Hint", dialog, At({0.5f, 0.5f}, {0, 60}, {740, 70}), data.text("waiting_hint"),
             Menu_Text(build, "hint"));
    auto& counter = dialog.add_component<Time_Counter>();
    counter.scene_Manager = build.world.find_component<Scene_Manager>();
    counter.Time_Text = Add_Text(build.world, "Time_Text", dialog, At({0.5f, 0.5f}, {0, -90}, {400, 130}), "00:00",
                                 Menu_Text(build, "clock"));
    build.waiting_popup = &popup;
}

void build_announcement(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::Object& dialog = popup_of(build, "Announcement_Popup", {880, 980}, data.text("announcement"));
    engine::Object& popup = *dialog.parent();
    Add_Text(build.world, "Body", dialog, At({0.5f, 0.5f}, {0, 60}, {760, 560}), data.text("announcement_body"),
             Menu_Text(build, "body"));
    add_close_button(build, dialog, popup, data.text("ok"));
    build.world.create_object("Announcement", build.canvas).add_component<Announcement>().announcementPanel = popup;
}

Rect_Layout part(float x0, float y0, float x1, float y1) {
    return {.position = {}, .size = {0, 0}, .anchor_min = {x0, y0}, .anchor_max = {x1, y1}};
}

// A house, a person and a shirt, in white, above the button's label.
void add_bar_icon(Menu_Build& build, engine::Object& button, size_t which) {
    engine::World& world = build.world;
    const engine::Color white = engine::Color::white();
    const engine::Color cut = build.data.colour("bar_bottom");
    engine::Object& icon = Add_Rect(world, "Icon", button, At({0.5f, 1}, {0, -22}, {84, 84}));
    if (which == 0) {
        Add_Shape(world, "Walls", icon, part(0.16f, 0.0f, 0.84f, 0.55f), white, "");
        for (int step = 0; step < 4; ++step) {
            const float inset = 0.06f + 0.11f * static_cast<float>(step);
            const float y = 0.52f + 0.12f * static_cast<float>(step);
            Add_Shape(world, "Roof", icon, part(inset, y, 1.0f - inset, y + 0.13f), white, "");
        }
        Add_Shape(world, "Door", icon, part(0.40f, 0.0f, 0.60f, 0.32f), cut, "");
    } else if (which == 1) {
        Add_Person_Icon(world, "Person", icon, Fill_Parent(), white, white, white, cut);
    } else {
        Add_Shape(world, "Body", icon, part(0.24f, 0.0f, 0.76f, 0.78f), white);
        Add_Shape(world, "Sleeves", icon, part(0.0f, 0.42f, 1.0f, 0.78f), white);
        Add_Shape(world, "Collar", icon, part(0.38f, 0.62f, 0.62f, 0.86f), cut, "circle");
    }
}

// The leaderboard: ten rows of place, name and points, the player's own place and the board's status.
void build_leaderboard(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::World& world = build.world;
    engine::Object& dialog = popup_of(build, "Leaderboard_Popup", {1000, 1500}, data.text("leaderboard"));
    engine::Object& popup = *dialog.parent();
    auto& board = dialog.add_component<Tournament_Board>();
    const Text_Style row_style = Menu_Text(build, "leaderboard_row");
    // Widths for the widest a row may hold: "10.", sixteen wide letters, six figures.
    engine::Object& rows = Add_Rect(world, "Rows", dialog, At({0.5f, 1}, {0, -170}, {940, 900}));
    for (int i = 0; i < 10; ++i) {
        engine::Object& row =
            Add_Rect(world, "Row_" + std::to_string(i + 1), rows, At({0.5f, 1}, {0, -90.0f * float(i)}, {940, 84}));
        Tournament_Board::Row parts;
        parts.Mark = Add_Shape(world, "Mark", row, Fill_Parent(), data.colour("bar_highlight"));
        parts.Mark->object().set_active(false);
        parts.Place = Add_Text(world, "Place", row, At({0, 0.5f}, {6, 0}, {80, 70}), "", row_style);
        parts.Place->horizontal_alignment = engine::HorizontalAlignment::RIGHT;
        parts.Name = Add_Text(world, "Name", row, At({0, 0.5f}, {104, 0}, {666, 70}), "", row_style);
        parts.Name->horizontal_alignment = engine::HorizontalAlignment::LEFT;
        parts.Points = Add_Text(world, "Points", row, At({1, 0.5f}, {-12, 0}, {150, 70}), "", row_style);
        parts.Points->horizontal_alignment = engine::HorizontalAlignment::RIGHT;
        board.Rows.push_back(parts);
    }
    board.Own_Place_Text =
        Add_Text(world, "Own_Place", dialog, At({0.5f, 0}, {0, 300}, {900, 70}), "", Menu_Text(build, "body"));
    board.Status_Text = Add_Text(world, "Status", dialog, At({0.5f, 0}, {0, 215}, {900, 60}), "", Menu_Text(build, "hint"));
    board.Loading_Text = data.text("leaderboard_loading");
    board.Unreachable_Text = data.text("leaderboard_unreachable");
    board.Empty_Text = data.text("leaderboard_empty");
    board.Place_Format = data.text("leaderboard_place");
    board.No_Place_Text = data.text("leaderboard_no_place");
    add_close_button(build, dialog, popup, data.text("close"));
    // Beside the showroom, clear of the character, as the wheel and the rivals' buttons are below it.
    engine::Object& open = Add_Game_Button(world, "Leaderboard_Button", *build.main_page,
                                           At({0.5f, 0.5f}, {400, data.size("leaderboard_button_y")}, {200, 150}),
                                           data.colour("secondary"), data.colour("secondary_edge"),
                                           data.text("leaderboard_button"), Menu_Text(build, "small_button"));
    open_on_click(open, &popup);
    build.leaderboard_popup = &popup;
}

} // namespace

void Build_Top_Bar(Menu_Build& build) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Object& bar =
        Add_Rect(world, "Top_Bar", *build.canvas,
                 {.position = {}, .size = {0, 150}, .anchor_min = {0, 1}, .anchor_max = {1, 1}, .pivot = {0.5f, 1}});
    engine::Object& settings = Add_Round_Button(world, "Settings_Button", bar, At({0, 1}, {30, -24}, {110, 110}),
                                                data.colour("settings_button"), data.colour("settings_button_edge"));
    Add_Menu_Icon(world, "Menu_Icon", settings, At({0.5f, 0.5f}, {0, 4}, {50, 42}), engine::Color::white());
    auto& wallet = bar.add_component<Monetary_System>();
    wallet._monetary_System_Class = build.wallet;
    wallet.Money_Val = data.Money_Val;
    wallet.Gem_Val = data.Gem_Val;
    engine::Object& coins = add_pill(build, "Coin_Pill", bar, {-300, -36}, wallet.Money_Text);
    Add_Coin_Icon(world, "Coin_Icon", coins, At({0, 0.5f}, {-20, 0}, {96, 96}), data.colour("gold"), data.colour("gold_rim"));
    engine::Object& gems = add_pill(build, "Gem_Pill", bar, {-30, -36}, wallet.Gem_Text);
    Add_Gem_Icon(world, "Gem_Icon", gems, At({0, 0.5f}, {-14, 0}, {80, 80}), data.colour("gem"), data.colour("gem_light"));
}

namespace {

// One button of the bottom bar: child 0 its highlight (shown on the main page's button at first), then
// its label "Text" and its icon.
engine::Object& add_bar_button(Menu_Build& build, engine::Object& bar, const char* name, const char* text,
                               size_t place) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    const float low = static_cast<float>(place) / 3.0f;
    engine::Object& button =
        Add_Rect(world, name, bar,
                 {.position = {}, .size = {0, 0}, .anchor_min = {low, 0}, .anchor_max = {low + 1.0f / 3.0f, 1}});
    button.add_component<engine::Image>().color = engine::Color::clear();
    button.add_component<engine::Button>();
    Add_Shape(world, "Highlight", button, Fill_Parent(14), data.colour("bar_highlight"))
        .object()
        .set_active(place == 0);
    const float alpha = place == 0 ? 1.0f : 128.0f / 255.0f;
    Add_Text(world, "Text", button,
             {.position = {0, 22}, .size = {-10, 50}, .anchor_min = {0, 0}, .anchor_max = {1, 0}, .pivot = {0.5f, 0}},
             data.text(text), {.size = data.size("bar_text"), .colour = engine::Color::white().with_alpha(alpha)});
    add_bar_icon(build, button, place);
    return button;
}

} // namespace

void Build_Bottom_Bar(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::Object& bar = Add_Rect(build.world, "Bottom_Bar", *build.canvas,
                                   {.position = {},
                                    .size = {0, data.size("bottom_bar_height")},
                                    .anchor_min = {0, 0},
                                    .anchor_max = {1, 0},
                                    .pivot = {0.5f, 0}});
    Add_Gradient(build.world, "Background", bar, Fill_Parent(), data.colour("bar_top"), data.colour("bar_bottom"), 8);
    struct Entry {
        const char* name;
        const char* state;
        const char* text;
    };
    const Entry entries[] = {{"Main_Button", MENU_STATE_MAIN, "home"},
                             {"Character_Button", MENU_STATE_CHARACTER, "characters_tab"},
                             {"Wardrobe_Button", MENU_STATE_ACCESSORY, "wardrobe_tab"}};
    std::vector<engine::Object*> buttons;
    for (size_t i = 0; i < 3; ++i) {
        buttons.push_back(&add_bar_button(build, bar, entries[i].name, entries[i].text, i));
    }
    auto& events = bar.add_component<Menu_Event>(); // after its buttons: it collects them when it wakes
    events.menu_Navigation_Class = build.navigation;
    events.menu_Controller = build.menu_controller->get_component<Menu_Controller>();
    engine::Ref<Menu_Event> ref(events);
    for (size_t i = 0; i < 3; ++i) {
        const std::string state = entries[i].state;
        buttons[i]->get_component<engine::Button>()->add_listener([ref, state] {
            if (Menu_Event* bar_events = ref.get()) {
                bar_events->Bottom_Button_Sound();
                bar_events->Button_Click(state);
            }
        });
    }
    build.main_bar_button = buttons[0];
}

void Build_Menu_Popups(Menu_Build& build) {
    build_waiting(build);
    build_announcement(build);
    build_settings(build);
    build_wheel(build);
    build_leaderboard(build);
    engine::Object& page = *build.main_page;
    open_on_click(*page.find_child("Play_Button")->parent()->find_child("Waiting_Button"), build.waiting_popup);
    open_on_click(*page.find_child("Wheel_Button"), build.wheel_popup);
    open_on_click(*build.canvas->find_child("Top_Bar/Settings_Button"), build.settings_popup);
    build.popups = {build.canvas->find_child("Announcement_Popup"), build.settings_popup, build.wheel_popup,
                    build.leaderboard_popup};
}

void Build_Menu_Notice(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::World& world = build.world;
    auto& notice = Add_Rect(world, "Notice", *build.canvas, Fill_Parent()).add_component<Menu_Notice>();
    engine::Object& banner =
        Add_Shape(world, "Banner", notice.object(), At({0.5f, 1}, {0, -data.size("notice_top")}, {900, 130}),
                  data.colour("notice_back"))
            .object();
    notice.Text = Add_Text(world, "Text", banner, Fill_Parent(12), "", Menu_Text(build, "notice"));
    banner.set_active(false);
    notice.Banner = banner;
    notice.New_Character_Text = data.text("new_character");
    notice.New_Garment_Text = data.text("new_garment");
    notice.Not_Enough_Coins_Text = data.text("not_enough_coins");
    notice.Locked_Level_Text = data.text("locked_level");
    notice.Name_Saved_Text = data.text("name_saved");
}
