/*
 * Builds the main menu's top and bottom bars, its popups and its notice, and wires their buttons
 * to the components that act on them. The builders share one Menu_Build: they read the canvas,
 * page and records that earlier steps left there and store popups in it for the wiring.
 * Build_Bottom_Bar needs the menu controller, and Build_Menu_Popups needs the main page and the
 * top bar, so they must come after those. The bars and the notice are made from data and their
 * parts looked up by name; the popups are laid out in code.
 */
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
#include "scenes/Panel_Elements.h"

#include <chrono>
#include <cmath>

namespace {

// The listener keeps a Ref and not the bare pointer, and asks it again at each click: once the
// popup is gone, a click plays its sound through On_Click and does nothing more.
void open_on_click(engine::Object& button, engine::Object* popup) {
    engine::Ref<engine::Object> target(popup);
    On_Click(button, [target] {
        if (engine::Object* shown = target.get()) {
            shown->set_active(true);
        }
    });
}

// DIALOG is where the button is placed, POPUP what it switches off. The popup is hidden and not
// destroyed, so the pointers kept in Menu_Build and in other listeners still serve the next
// opening. The name must stay Close_Button, as the paths in Element_Paths.h end in it.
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

// Returns the inner dialog, not the popup itself: callers place their parts in the dialog and take
// its parent as the object to show and hide.
engine::Object& popup_of(Menu_Build& build, const std::string& name, engine::Vec2 size, const std::string& title) {
    const Main_Menu_Data& data = build.data;
    return Add_Popup(build.world, name, *build.canvas, size, title, data.colour("dim"), data.colour("dialog"),
                     data.colour("dialog_header"), Menu_Text(build, "dialog_title"));
}

// Y is the caption's offset from the dialog's top, and the slider sits 80 lower: -190 for the
// music caption puts its slider at -270. The caller connects the returned slider.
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
    // The value handed to the listener is dropped; Settings_System is only told that its slider
    // moved. The Ref guards the call should the component go before the slider does.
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
    // Rim, base, hub and pointer are children of the dialog, so they stay still while the wheel
    // object turns. The rim is 690 across and the base 650, which leaves a ring 20 wide.
    Add_Shape(world, "Wheel_Rim", dialog, At({0.5f, 0.5f}, {0, 90}, {2 * radius + 90, 2 * radius + 90}),
              data.colour("wheel_rim"), "circle");
    Add_Shape(world, "Wheel_Base", dialog, At({0.5f, 0.5f}, {0, 90}, {2 * radius + 50, 2 * radius + 50}),
              data.colour("wheel_base"), "circle");
    engine::Object& wheel = Add_Rect(world, "Wheel", dialog, At({0.5f, 0.5f}, {0, 90}, {0, 0}));
    for (int sector = 0; sector < 8; ++sector) {
        // Sector 0 stands under the pointer at angle 0; the wheel turns them all about its centre.
        const float angle = static_cast<float>(sector) * 45.0f * static_cast<float>(M_PI) / 180.0f;
        // Sectors run anticlockwise from the top, 300 * 0.68 = 204 from the centre: sector 0 is at
        // (0, 204) and sector 2, at 90 degrees, at (-204, 0). Neighbours are about 156 apart and
        // 190 across, so the circles overlap.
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
    // Wall clock seconds, with the fraction cut off. A steady clock would not do for times
    // compared across runs, since its zero point may differ from one start to the next.
    spin.Clock = [] {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    };
    add_close_button(build, dialog, popup, data.text("close"));
    build.wheel_popup = &popup;
}

// The one popup here that gets no close button. Scene_Manager is looked up while building, so it
// must already be in the world for Time_Counter to get it.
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
    // The component lives on its own object beside the popup, so hiding the popup does not switch
    // off the object that carries it.
    build.world.create_object("Announcement", build.canvas).add_component<Announcement>().announcementPanel = popup;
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
    // Rows are 90 apart and 84 high, which leaves 6 between them; the tenth hangs at -810 and ends
    // at -894, just inside the holder's 900.
    for (int i = 0; i < 10; ++i) {
        engine::Object& row =
            Add_Rect(world, "Row_" + std::to_string(i + 1), rows, At({0.5f, 1}, {0, -90.0f * float(i)}, {940, 84}));
        Tournament_Board::Row parts;
        // Each row gets its own highlight, built hidden; the board is handed it along with the
        // row's texts and so can show it for a single row.
        parts.Mark = Add_Shape(world, "Mark", row, Fill_Parent(), data.colour("bar_highlight"));
        parts.Mark->object().set_active(false);
        // The columns must share the row's 940: 80 + 666 + 150 make 896, and the rest is margin,
        // so widening one means narrowing another.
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

// Turns a missing label into an AssetError that names the data file and the element, so a mistake
// in the authored tree stops the build here and not at a later use of the text.
engine::TextLabel& part_label(const Menu_Build& build, engine::Object& root, std::string_view name) {
    if (auto* label = Panel_Part(root, name, build.data.file).get_component<engine::TextLabel>()) {
        return *label;
    }
    throw engine::AssetError(build.data.file, std::string(name), "this element must carry a label");
}

} // namespace

void Build_Top_Bar(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    Build_Menu_Elements(build.world, *build.canvas, data.top_bar);
    engine::Object& bar = Panel_Part(*build.canvas, "Top_Bar", data.file);
    // The button has no action until Build_Menu_Popups finds it again as Top_Bar/Settings_Button,
    // so its name is fixed by that path too.
    Panel_Part(bar, "Settings_Button", data.file); // the popups open from it
    auto& wallet = bar.add_component<Monetary_System>();
    wallet._monetary_System_Class = build.wallet;
    wallet.Money_Val = data.Money_Val;
    wallet.Gem_Val = data.Gem_Val;
    // Both pills have a child called Text, so each label is looked for inside its own pill and not
    // from the bar.
    wallet.Money_Text = part_label(build, Panel_Part(bar, "Coin_Pill", data.file), "Text");
    wallet.Gem_Text = part_label(build, Panel_Part(bar, "Gem_Pill", data.file), "Text");
}

void Build_Bottom_Bar(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    Build_Menu_Elements(build.world, *build.canvas, data.bottom_bar);
    engine::Object& bar = Panel_Part(*build.canvas, "Bottom_Bar", data.file);
    struct Entry {
        const char* name;
        const char* state;
    };
    // The order matters: buttons[i] is paired with entries[i] below, and the first one is kept as
    // main_bar_button.
    const Entry entries[] = {{"Main_Button", MENU_STATE_MAIN},
                             {"Character_Button", MENU_STATE_CHARACTER},
                             {"Wardrobe_Button", MENU_STATE_ACCESSORY}};
    std::vector<engine::Object*> buttons;
    for (const Entry& entry : entries) {
        engine::Object& button = Panel_Part(bar, entry.name, data.file);
        // The bar's events light up a button's first child, its highlight, and dim the others' "Text"; they
        // take the bar's children after its first, its background, for the buttons.
        if (button.get_component<engine::Button>() == nullptr || button.child(0) != button.find_child("Highlight") ||
            button.find_child("Text") == nullptr || bar.child(0) == &button) {
            throw engine::AssetError(data.file, "elements.bottom_bar." + std::string(entry.name),
                                     "a bar button needs a Button, a Highlight first, a Text, and the background before it");
        }
        buttons.push_back(&button);
    }
    auto& events = bar.add_component<Menu_Event>(); // after its buttons: it collects them when it wakes
    events.menu_Navigation_Class = build.navigation;
    events.menu_Controller = build.menu_controller->get_component<Menu_Controller>();
    engine::Ref<Menu_Event> ref(events);
    for (size_t i = 0; i < buttons.size(); ++i) {
        // A copy for the listener to own, since entries is a local array and is gone by the time
        // of a click.
        const std::string state = entries[i].state;
        // Added to the Button directly and not through On_Click, which would play the ordinary
        // click sound on top of the bar's own.
        buttons[i]->get_component<engine::Button>()->add_listener([ref, state] {
            if (Menu_Event* bar_events = ref.get()) {
                bar_events->Bottom_Button_Sound();
                bar_events->Button_Click(state);
            }
        });
    }
    build.main_bar_button = buttons[0];
}

// The popups are built before the wiring, because open_on_click takes the pointer's value at the
// call, and the build functions are what set it.
void Build_Menu_Popups(Menu_Build& build) {
    build_waiting(build);
    build_announcement(build);
    build_settings(build);
    build_wheel(build);
    build_leaderboard(build);
    engine::Object& page = *build.main_page;
    // build_play_buttons puts both buttons directly on the page, so the step up from Play_Button
    // lands on the page again. These names must match the ones taken from Element_Paths.h.
    open_on_click(*page.find_child("Play_Button")->parent()->find_child("Waiting_Button"), build.waiting_popup);
    open_on_click(*page.find_child("Wheel_Button"), build.wheel_popup);
    open_on_click(*build.canvas->find_child("Top_Bar/Settings_Button"), build.settings_popup);
    // The announcement is looked up by name because its builder stores no pointer. The waiting
    // popup is not in the list.
    build.popups = {build.canvas->find_child("Announcement_Popup"), build.settings_popup, build.wheel_popup,
                    build.leaderboard_popup};
}

void Build_Menu_Notice(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    Build_Menu_Elements(build.world, *build.canvas, data.notice);
    engine::Object& root = Panel_Part(*build.canvas, "Notice", data.file);
    // The component sits on the root and not on the banner, so hiding the banner does not switch
    // off the object that carries it.
    auto& notice = root.add_component<Menu_Notice>();
    engine::Object& banner = Panel_Part(root, "Banner", data.file); // authored hidden: a notice shows it
    notice.Text = part_label(build, banner, "Text");
    notice.Banner = banner;
    notice.New_Character_Text = data.text("new_character");
    notice.New_Garment_Text = data.text("new_garment");
    notice.Not_Enough_Coins_Text = data.text("not_enough_coins");
    notice.Locked_Level_Text = data.text("locked_level");
    notice.Name_Saved_Text = data.text("name_saved");
}
