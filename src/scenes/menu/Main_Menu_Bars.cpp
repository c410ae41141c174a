/*
 * Builds the menu's top bar, bottom bar, popups and notice from the authored menu data and
 * connects them to the components that run them. Everything passes through one Menu_Build: it
 * supplies the world, the canvas, the data and the shared records, and the builders write the
 * popups and the main bar button back into it. Elements are created by Build_Menu_Elements before
 * they are looked up by name. Build_Menu_Popups needs the top bar and the main page to exist
 * already, because it attaches its opening clicks to buttons there.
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
#include "scenes/Element_Paths.h"
#include "scenes/menu/Main_Menu_Parts.h"
#include "scenes/shared/Panel_Elements.h"

#include <chrono>
#include <cmath>

namespace {

// Looks at the named element itself, not at its children. Where the text sits deeper, the caller
// passes the inner object as root, as Build_Top_Bar does for the two pills.
engine::TextLabel& part_label(const Menu_Build& build, engine::Object& root, std::string_view name) {
    if (auto* label = Panel_Part(root, name, build.data.file).get_component<engine::TextLabel>()) {
        return *label;
    }
    throw engine::AssetError(build.data.file, std::string(name), "this element must carry a label");
}

// The popup must be built before this call, since its handle is taken now and not at the click.
// This only opens; hiding is the work of the close button bound in authored_popup.
void open_on_click(engine::Object& button, engine::Object* popup) {
    engine::Ref<engine::Object> target(popup);
    On_Click(button, [target] {
        if (engine::Object* shown = target.get()) {
            shown->set_active(true);
        }
    });
}

// The popup authored as the part NAME, its close button (when it has one) hiding it; returns its dialog.
engine::Object& authored_popup(Menu_Build& build, const char* part, const std::string& name) {
    const Main_Menu_Data& data = build.data;
    // part is the key in the menu data and name is the object found afterwards; the two may
    // differ. The lookup on the next line works only once these elements exist.
    Build_Menu_Elements(build.world, *build.canvas, data.part(part));
    engine::Object& popup = Panel_Part(*build.canvas, name, data.file);
    engine::Object* dialog = popup.find_child(POPUP_DIALOG);
    if (dialog == nullptr) {
        throw engine::AssetError(data.file, std::string("elements.") + part, "the menu's popups are popup widgets");
    }
    // A popup without a close button is accepted and gets no handler here, so something else has
    // to hide it.
    if (engine::Object* close = dialog->find_child(POPUP_CLOSE_BUTTON)) {
        // The handle points at the popup, not the dialog. open_on_click activates the popup, so
        // that is the object to hide; a dialog hidden on its own would stay hidden at the next
        // opening.
        engine::Ref<engine::Object> target(popup);
        On_Click(*close, [target] {
            if (engine::Object* shown = target.get()) {
                shown->set_active(false);
            }
        });
    }
    // Callers get back to the popup through dialog.parent(), so the dialog must remain its direct
    // child.
    return *dialog;
}

void build_settings(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::Object& dialog = authored_popup(build, "settings_popup", Element_Name(MENU_SETTINGS_POPUP));
    engine::Object& popup = *dialog.parent();
    auto& settings = popup.add_component<Settings_System>();
    settings._Sound_System_Class = build.sound_settings;
    // The asset gives only the elements; the controls are added here. Both sliders must exist
    // before the listeners below can be attached to them.
    settings.Music_Slider = Panel_Part(dialog, "Music_Slider", data.file).add_component<engine::Slider>();
    settings.Sound_Slider = Panel_Part(dialog, "Sound_Slider", data.file).add_component<engine::Slider>();
    settings.Vİbration_Toggle = Panel_Part(dialog, "Vibration_Toggle", data.file).add_component<engine::Toggle>();
    engine::Ref<Settings_System> ref(settings);
    // The new value passed by the slider is ignored, because ValueChangeCheckMusic takes no
    // argument. The sound slider's listener works the same way.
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
    build.settings_popup = &popup;
}

// The wheel's eight prize sectors, sector 0 under the pointer at angle 0, on a ring inside the wheel (its
// rim and base in main_menu.json are drawn about a wheel of this radius).
void add_wheel_sectors(Menu_Build& build, engine::Object& wheel) {
    const Main_Menu_Data& data = build.data;
    constexpr float radius = 300.0f;
    for (int sector = 0; sector < 8; ++sector) {
        // The wheel turns them all about its centre.
        const float angle = static_cast<float>(sector) * 45.0f * static_cast<float>(M_PI) / 180.0f;
        // The centres lie 300 * 0.68 = 204 from the middle. Sector 0 is at (0, 204); sector 2, at
        // 90 degrees, is at about (-204, 0), so the minus sign makes the sectors run
        // counterclockwise. A circle 190 wide reaches 204 + 95 = 299, just inside the radius of
        // 300, and neighbours, about 156 apart, overlap slightly.
        const engine::Vec2 at{-std::sin(angle) * radius * 0.68f, std::cos(angle) * radius * 0.68f};
        // Sector 0 has a colour of its own and the rest alternate: 1, 3, 5 and 7 are odd, 2, 4 and
        // 6 even. With eight sectors, 7 meets 0 and no two neighbours use the same colour key.
        const std::string colour = sector == 0 ? "wheel_first" : (sector % 2 == 0 ? "wheel_even" : "wheel_odd");
        engine::Object& slice = Add_Shape(build.world, "Sector_" + std::to_string(sector), wheel,
                                          At({0.5f, 0.5f}, at, {190, 190}), data.colour(colour), "circle")
                                    .object();
        // The text is a child of its slice, so it travels with the wheel. It is only drawn:
        // nothing here passes these numbers on to Spin_Wheel.
        Add_Text(build.world, "Prize", slice, Fill_Parent(), sector == 0 ? "1" : "2", Menu_Text(build, "wheel_prize"));
    }
}

void build_wheel(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::World& world = build.world;
    engine::Object& dialog = authored_popup(build, "wheel_popup", Element_Name(MENU_WHEEL_POPUP));
    engine::Object& wheel = Panel_Part(dialog, Element_Name(MENU_WHEEL), data.file);
    add_wheel_sectors(build, wheel);
    auto& spin = wheel.add_component<Spin_Wheel>();
    spin.winText = part_label(build, dialog, "Win_Text");
    spin.Next_Text = part_label(build, dialog, "Next_Spin_Text");
    spin.Next_Format = data.text("wheel_next");
    spin.Spin_Interval = data.wheel_spin_interval_seconds;
    spin.wallet = &world.assets().record<Monetary_System_Class>();
    // The wheel gets its time through a function that returns whole seconds, the same unit as
    // Spin_Interval; the cast drops fractions, so 12.9 becomes 12. The system clock goes on while
    // the game is closed, which a timer started at launch would not.
    spin.Clock = [] {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    };
    build.wheel_popup = dialog.parent();
}

void build_waiting(Menu_Build& build) {
    engine::Object& dialog = authored_popup(build, "waiting_popup", "Waiting_Popup");
    auto& counter = dialog.add_component<Time_Counter>();
    // Looked up once, during the build, so the Scene_Manager must already be in the world for the
    // counter to receive it.
    counter.scene_Manager = build.world.find_component<Scene_Manager>();
    counter.Time_Text = part_label(build, dialog, "Time_Text");
    build.waiting_popup = dialog.parent();
}

void build_announcement(Menu_Build& build) {
    engine::Object& popup =
        *authored_popup(build, "announcement_popup", Element_Name(MENU_ANNOUNCEMENT_POPUP)).parent();
    // The component lives on an object of its own and not on the popup, so that hiding the popup
    // does not switch the component off as well.
    build.world.create_object("Announcement", build.canvas).add_component<Announcement>().announcementPanel = popup;
}

// The leaderboard: ten rows of place, name and points, the player's own place and the board's status.
void build_leaderboard(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    engine::Object& dialog = authored_popup(build, "leaderboard_popup", "Leaderboard_Popup");
    auto& board = dialog.add_component<Tournament_Board>();
    engine::Object& rows = Panel_Part(dialog, "Rows", data.file);
    // The asset decides how many rows there are: each child of Rows becomes one, in child order,
    // and must have a Mark, Place, Name and Points.
    for (engine::Object* row : rows.children()) {
        Tournament_Board::Row parts;
        parts.Mark = Panel_Part(*row, "Mark", data.file).get_component<engine::Image>();
        if (parts.Mark.get() == nullptr) {
            throw engine::AssetError(data.file, row->name + ".Mark", "this element must carry a colour");
        }
        parts.Place = part_label(build, *row, "Place");
        parts.Name = part_label(build, *row, "Name");
        parts.Points = part_label(build, *row, "Points");
        board.Rows.push_back(parts);
    }
    board.Own_Place_Text = part_label(build, dialog, "Own_Place");
    board.Status_Text = part_label(build, dialog, "Status");
    board.Loading_Text = data.text("leaderboard_loading");
    board.Unreachable_Text = data.text("leaderboard_unreachable");
    board.Empty_Text = data.text("leaderboard_empty");
    board.Place_Format = data.text("leaderboard_place");
    board.No_Place_Text = data.text("leaderboard_no_place");
    // Beside the showroom, clear of the character, as the wheel and the rivals' buttons are below it.
    open_on_click(Panel_Part(*build.main_page, "Leaderboard_Button", data.file), dialog.parent());
    build.leaderboard_popup = dialog.parent();
}

} // namespace

void Build_Top_Bar(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    Build_Menu_Elements(build.world, *build.canvas, data.part("top_bar"));
    engine::Object& bar = Panel_Part(*build.canvas, "Top_Bar", data.file);
    // Called for its check alone, so the result is dropped. Build_Menu_Popups later dereferences
    // the same button straight from find_child, so its absence has to stop the build here.
    Panel_Part(bar, "Settings_Button", data.file); // the popups open from it
    auto& wallet = bar.add_component<Monetary_System>();
    wallet._monetary_System_Class = build.wallet;
    wallet.Money_Val = data.Money_Val;
    wallet.Gem_Val = data.Gem_Val;
    // Both pills have a child named "Text", so each search starts at its own pill; from the bar
    // the name would not tell them apart.
    wallet.Money_Text = part_label(build, Panel_Part(bar, "Coin_Pill", data.file), "Text");
    wallet.Gem_Text = part_label(build, Panel_Part(bar, "Gem_Pill", data.file), "Text");
}

void Build_Bottom_Bar(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    Build_Menu_Elements(build.world, *build.canvas, data.part("bottom_bar"));
    engine::Object& bar = Panel_Part(*build.canvas, Element_Name(MENU_BOTTOM_BAR), data.file);
    struct Entry {
        const char* name;
        const char* state;
    };
    // Each button is paired with the state its click asks for, and the loops below rely on this
    // order. The main button must stay first, because buttons[0] becomes build.main_bar_button.
    const Entry entries[] = {{Element_Name(MENU_MAIN_BUTTON), MENU_STATE_MAIN},
                             {Element_Name(MENU_CHARACTER_BUTTON), MENU_STATE_CHARACTER},
                             {Element_Name(MENU_WARDROBE_BUTTON), MENU_STATE_ACCESSORY}};
    std::vector<engine::Object*> buttons;
    for (const Entry& entry : entries) {
        engine::Object& button = Panel_Part(bar, entry.name, data.file);
        // The bar's events light up a button's first child, its highlight, and dim the others' "Text"; they
        // take the bar's children after its first, its background, for the buttons.
        if (button.get_component<engine::Button>() == nullptr || button.child(0) != button.find_child("Highlight") ||
            button.find_child("Text") == nullptr || bar.child(0) == &button) {
            throw engine::AssetError(
                data.file, "elements.bottom_bar." + std::string(entry.name),
                "a bar button needs a Button, a Highlight first, a Text, and the background before it");
        }
        buttons.push_back(&button);
    }
    auto& events = bar.add_component<Menu_Event>(); // after its buttons: it collects them when it wakes
    events.menu_Navigation_Class = build.navigation;
    events.menu_Controller = build.menu_controller->get_component<Menu_Controller>();
    engine::Ref<Menu_Event> ref(events);
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Copied into a string that the handler captures by value, since this loop and its table
        // are gone by the time a button is clicked.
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

// All popups are built before the opening clicks are attached, because those clicks take the
// pointers that the build functions store in build.
void Build_Menu_Popups(Menu_Build& build) {
    build_waiting(build);
    build_announcement(build);
    build_settings(build);
    build_wheel(build);
    build_leaderboard(build);
    engine::Object& page = *build.main_page;
    // The waiting button is searched for under the play button's parent, so the two have to stay
    // together there when the page is rearranged.
    open_on_click(
        *page.find_child(Element_Name(MENU_PLAY_BUTTON))->parent()->find_child(Element_Name(MENU_WAITING_BUTTON)),
        build.waiting_popup);
    open_on_click(*page.find_child(Element_Name(MENU_WHEEL_BUTTON)), build.wheel_popup);
    open_on_click(*build.canvas->find_child("Top_Bar/Settings_Button"), build.settings_popup);
    // The announcement is found by name because build_announcement stores no pointer. The waiting
    // popup is not in this list and stays reachable through build.waiting_popup.
    build.popups = {build.canvas->find_child(Element_Name(MENU_ANNOUNCEMENT_POPUP)), build.settings_popup,
                    build.wheel_popup, build.leaderboard_popup};
}

void Build_Menu_Notice(Menu_Build& build) {
    const Main_Menu_Data& data = build.data;
    Build_Menu_Elements(build.world, *build.canvas, data.part("notice"));
    engine::Object& root = Panel_Part(*build.canvas, "Notice", data.file);
    // Sits on the root and not on the banner, so that it stays active while the banner is hidden
    // and can still show it.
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
