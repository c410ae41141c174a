/*
 * Runs the accessory entries' buttons from a shared record of states, prices and levels. A click
 * arrives at Click_It, which works out the pressed button and its entry's index and hands both to
 * Interaction. Interaction only changes the state in the record or shows a notice; it does not
 * touch the buttons. late_update reads the record again each frame and sets the buttons from it,
 * so a changed state appears without any further call. Entries and record lists are matched by
 * position, so their orders must agree.
 */
#include "shop/Accesories_System.h"

#include "menus/Menu_Notice.h"
#include "menus/Shop_System.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"

// The button is taken from the event system's current selection. Without an event system, a
// selection or a parent entry, nothing happens.
void Accesories_System::Click_It() {
    auto* events = world().find_system<engine::EventSystem>();
    const engine::Object* pressed = events != nullptr ? events->current_selected.get() : nullptr;
    if (pressed == nullptr || pressed->parent() == nullptr) {
        return;
    }
    // The index comes from the entry, not the button: any button under the fourth entry gives
    // index 3.
    Interaction(pressed, static_cast<int>(pressed->parent()->sibling_index()));
    engine::log_info(std::to_string(pressed->sibling_index()));
}

void Accesories_System::Interaction(const engine::Object* _Button, int This_Index) {
    if (_Button == nullptr) {
        return;
    }
    if (_Button->name == "Select_Button") {
        if (accesories_System_Class != nullptr && This_Index >= 0 &&
            static_cast<size_t>(This_Index) < accesories_System_Class->Shop_State.size()) {
            accesories_System_Class->Shop_State[static_cast<size_t>(This_Index)] = "Selected";
        }
        engine::log_info("Selected");
    } else if (_Button->name == "Locked_Button") {
        // Without a record, or with an index outside the level list, the level falls back to 0 and
        // the notice is still shown.
        const int level = accesories_System_Class != nullptr && This_Index >= 0 &&
                                  static_cast<size_t>(This_Index) < accesories_System_Class->Unlock_Level.size()
                              ? accesories_System_Class->Unlock_Level[static_cast<size_t>(This_Index)]
                              : 0;
        engine::log_info(Locked_Message("aksesuar", level));
        Show_Notice(world(), Notice::Locked_Level, level);
    }
}

namespace {

// The text is looked for on the button's first child and written only while the button is shown,
// so a hidden button keeps its old text. An entry without a button of this name is skipped.
void show_button(engine::Object& entry, const char* name, bool shown, const std::string& text) {
    engine::Object* button = entry.find_child(name);
    if (button == nullptr) {
        return;
    }
    button->set_active(shown);
    engine::Object* holder = button->child(0);
    if (auto* label = holder != nullptr ? holder->get_component<engine::TextLabel>() : nullptr; shown && label) {
        label->text = text;
    }
}

} // namespace

void Accesories_System::late_update() {
    engine::Object* list = Accessory_List.get();
    if (list == nullptr || accesories_System_Class == nullptr) {
        return;
    }
    const Accesories_System_Class& accessories = *accesories_System_Class;
    // Stops at the shorter of the two lists, so surplus entries keep their buttons as they are and
    // surplus states are ignored.
    for (size_t i = 0; i < list->children().size() && i < accessories.Shop_State.size(); ++i) {
        engine::Object& entry = *list->child(i);
        const std::string& state = accessories.Shop_State[i];
        // Both owned states share the select button and differ only in its text, so each of the
        // four states lights one button.
        const bool owned = state == "Selected" || state == "Selectable";
        show_button(entry, "Select_Button", owned, state == "Selected" ? Selected_Text : Select_Text);
        // The price list is checked separately from the states; an entry beyond its end gets an
        // empty text.
        show_button(entry, "Buy_Button", state == "Buy",
                    i < accessories.Price.size() ? std::to_string(accessories.Price[i]) : "");
        show_button(entry, "Locked_Button", state == "Locked",
                    "SEVİYE <BR>" + (i < accessories.Unlock_Level.size() ? std::to_string(accessories.Unlock_Level[i])
                                                                         : std::string()));
    }
}
