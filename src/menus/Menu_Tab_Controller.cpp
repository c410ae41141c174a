/*
 * Runs a tab strip by resetting it completely and then lighting one entry. Each component gathers
 * the tagged tabs for itself, and a click works from the event system's selection, so the page
 * list, the tab list and the sibling order must all agree.
 */
#include "menus/Menu_Tab_Controller.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace {

constexpr engine::Color TAB_GREY{0.5f, 0.5f, 0.5f, 1.0f};
constexpr engine::Color TAB_BLUE{0.0f, 0.0f, 1.0f, 1.0f};

void tint(const engine::Ref<engine::Object>& tab, engine::Color colour) {
    if (const engine::Object* node = tab.get()) {
        if (auto* image = node->get_component<engine::Image>()) {
            image->color = colour;
        }
    }
}

} // namespace

void Menu_Tab_Controller::start() {
    for (engine::Object* tab : world().find_all_with_tag("Tab_Menu")) {
        Menu_Tab_Buttons.emplace_back(tab);
    }
    if (auto* button = object().get_component<engine::Button>()) {
        // The listener keeps a Ref and resolves it at each click, so it does nothing when the
        // component can no longer be reached.
        engine::Ref<Menu_Tab_Controller> self(*this);
        button->add_listener([self] {
            if (Menu_Tab_Controller* tabs = self.get()) {
                tabs->Click_It();
            }
        });
    }
}

void Menu_Tab_Controller::Click_It() {
    for (size_t i = 0; i < Scroll_Views.size(); ++i) {
        if (engine::Object* page = Scroll_Views[i].get()) {
            page->set_active(false);
        }
        if (i < Menu_Tab_Buttons.size()) {
            tint(Menu_Tab_Buttons[i], TAB_GREY);
        }
    }
    auto* events = world().find_system<engine::EventSystem>();
    const engine::Object* pressed = events != nullptr ? events->current_selected.get() : nullptr;
    // With nothing selected the strip stays hidden and grey, because the reset above has already
    // run.
    if (pressed == nullptr) {
        return;
    }
    // Sibling 1 opens entry 0. With three pages and three tabs, sibling 3 opens entry 2, while
    // sibling 4 would need entry 3 and is refused with a warning.
    const size_t position = pressed->sibling_index();
    if (position == 0 || position - 1 >= Scroll_Views.size() || position - 1 >= Menu_Tab_Buttons.size()) {
        engine::log_warning("Menu_Tab_Controller: tab '" + pressed->name + "' has no page of its own");
        return;
    }
    tint(Menu_Tab_Buttons[position - 1], TAB_BLUE);
    if (engine::Object* page = Scroll_Views[position - 1].get()) {
        page->set_active(true);
    }
}
