/*
 * Runs the menu's navigation buttons: a click dims the collected buttons, lights the pressed one
 * and writes the requested state into the shared record. The buttons are gathered in awake, before
 * a click can need them. The sliding itself is left to the controller, which reads the state from
 * that record.
 */
#include "menus/Menu_Event.h"

#include "menus/Menu_Controller.h"
#include "menus/Menu_Sound.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"

namespace {

constexpr float DIMMED_ALPHA = 128.0f / 255.0f;

// A button's label is its child "Text" (its icon may carry a label of its own), else its first label.
engine::TextLabel* label_of(engine::Object& button) {
    if (engine::Object* text = button.find_child("Text")) {
        if (auto* label = text->get_component<engine::TextLabel>()) {
            return label;
        }
    }
    return button.get_component_in_children<engine::TextLabel>(true);
}

void light(engine::Object& button, float alpha, bool highlighted) {
    if (engine::TextLabel* label = label_of(button)) {
        // The whole colour is replaced, so after the first click a label is white whatever colour
        // it was authored with.
        label->color = engine::Color::white().with_alpha(alpha);
    }
    // The highlight is found by position: it has to stay the button's first child.
    if (engine::Object* highlight = button.child(0)) {
        highlight->set_active(highlighted);
    }
}

} // namespace

void Menu_Event::awake() {
    const std::vector<engine::Object*>& children = object().children();
    // Starts at 1, so the first child is not treated as a button.
    for (size_t i = 1; i < children.size(); ++i) {
        Bars.emplace_back(children[i]);
    }
}

void Menu_Event::start() {
    Menu_Sound(GameSound::Main_Menu_Bg);
}

void Menu_Event::Button_Click(const std::string& Menu_Type) {
    // Dimming comes first; in the other order a pressed button from this list would be dimmed
    // again.
    for (engine::Ref<engine::Object>& bar : Bars) {
        if (engine::Object* button = bar.get()) {
            light(*button, DIMMED_ALPHA, false);
        }
    }
    if (auto* events = world().find_system<engine::EventSystem>()) {
        // The button to light comes from the event system, not from Menu_Type; with nothing
        // selected, the buttons all stay dimmed while the state still changes.
        if (engine::Object* pressed = events->current_selected.get()) {
            light(*pressed, 1.0f, true);
        }
    }
    if (menu_Navigation_Class != nullptr) {
        menu_Navigation_Class->Menu_State = Menu_Type;
    }
    engine::log_info("cliked it");
    if (Menu_Controller* controller = menu_Controller.get()) {
        controller->Navigation_Set();
    }
}

void Menu_Event::Bottom_Button_Sound() {
    Menu_Sound(GameSound::Button_Click);
}
