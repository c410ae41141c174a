/*
 * Polls the shop record each frame, finds the character whose carousel slot is 0 and switches this
 * node's children to match that character's state text. Clicks take a separate path: the object
 * currently selected in the event system gives a name, and a handler component on the shop node
 * receives it. The handler returns nothing, so a state it changes in the record shows up at the
 * next update.
 */
#include "menus/Button_System.h"

#include "menus/IButton_Clickable.h"
#include "menus/Menu_Sound.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"

namespace {

constexpr size_t SELECT_CHILD = 0;
constexpr size_t BUY_CHILD = 1;
constexpr size_t LOCKED_CHILD = 2;
// Index 3 has no constant because nothing here switches that child.
constexpr size_t SELECTED_CHILD = 4;
constexpr size_t PRICE_LABEL = 2;
constexpr size_t LEVEL_LABEL = 0;

void show(engine::Object& parent, size_t index, bool shown) {
    if (engine::Object* child = parent.child(index)) {
        child->set_active(shown);
    }
}

void write_label(engine::Object& parent, size_t index, size_t label_index, const std::string& text) {
    engine::Object* button = parent.child(index);
    engine::Object* holder = button != nullptr ? button->child(label_index) : nullptr;
    if (auto* label = holder != nullptr ? holder->get_component<engine::TextLabel>() : nullptr) {
        label->text = text;
    }
}

// The handler interface is not itself a component type, so each component is tested with
// dynamic_cast. The first match not marked removed wins; null means there is none.
IButton_Clickable* handler_on(const engine::Object& node) {
    for (const auto& component : node.components()) {
        if (auto* handler = dynamic_cast<IButton_Clickable*>(component.get());
            handler != nullptr && !component->removed()) {
            return handler;
        }
    }
    return nullptr;
}

} // namespace

void Button_System::start() {
    Button_Type = object().name;
}

void Button_System::update() {
    if (shop_System_Class == nullptr) {
        return;
    }
    // The loop has no early exit: if two characters held slot 0, the higher index would be drawn
    // last and win.
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        if (shop_System_Class->Character_Index[static_cast<size_t>(c)] == 0) {
            Show_State(shop_System_Class->Shop_State[static_cast<size_t>(c)], c);
        }
    }
}

void Button_System::Show_State(const std::string& state, int character) {
    engine::Object& self = object();
    // Hiding these four first means that a state text matching none of the branches below leaves
    // all four hidden.
    for (size_t child : {SELECT_CHILD, BUY_CHILD, LOCKED_CHILD, SELECTED_CHILD}) {
        show(self, child, false);
    }
    const auto c = static_cast<size_t>(character);
    if (state == "Selected") {
        show(self, SELECTED_CHILD, true);
    } else if (state == "Selectable") {
        show(self, SELECT_CHILD, true);
    } else if (state == "Buy") {
        show(self, BUY_CHILD, true);
        write_label(self, BUY_CHILD, PRICE_LABEL, std::to_string(shop_System_Class->Price[c]));
    } else if (state == "Locked") {
        show(self, LOCKED_CHILD, true);
        write_label(self, LOCKED_CHILD, LEVEL_LABEL,
                    "SEVİYE <BR>" + std::to_string(shop_System_Class->Unlock_Level[c]));
    }
}

void Button_System::Click_It() {
    auto* events = world().find_system<engine::EventSystem>();
    const engine::Object* pressed = events != nullptr ? events->current_selected.get() : nullptr;
    // With nothing selected the name is empty, and the handler is still called with it.
    const std::string name = pressed != nullptr ? pressed->name : "";
    engine::log_info("click" + name);
    if (const engine::Object* shop = _shop_System.get()) {
        if (IButton_Clickable* handler = handler_on(*shop)) {
            handler->Interaction(name);
        }
    }
    Menu_Sound(GameSound::Button_Click);
}

void Button_System::Play_Sound_Click() {
    Menu_Sound(GameSound::Button_Click);
}
