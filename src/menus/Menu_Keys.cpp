/*
 * Polls the Escape key each frame and turns a press into a single step back: at most one popup
 * closed, or one simulated click on the main-page button.
 */
#include "menus/Menu_Keys.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

void Menu_Keys::update() {
    if (world().system<engine::Input>().get_key_down(engine::Key::ESCAPE)) {
        Back();
    }
}

void Menu_Keys::Back() {
    for (auto popup = Popups.rbegin(); popup != Popups.rend(); ++popup) {
        if (engine::Object* panel = popup->get(); panel != nullptr && panel->active_self()) {
            panel->set_active(false);
            return;
        }
    }
    engine::Object* main = Main_Button.get();
    auto* button = main != nullptr ? main->get_component<engine::Button>() : nullptr;
    if (button == nullptr || !button->is_active_and_enabled()) {
        return;
    }
    // The selection is set before the click because the bar's click handler lights whichever
    // object the event system has selected.
    world().system<engine::EventSystem>().current_selected = main;
    button->click();
}
