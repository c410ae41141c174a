#pragma once
// The bottom navigation bar. Its children from the second on are the bar's buttons (the first is the
// bar's background); each is bound to `Button_Click` with the panel it opens and to
// `Bottom_Button_Sound`. A click dims every button's label to half alpha and hides its highlight (its
// first child), lights the pressed one (the event system's current selection), writes the new state into
// the shared menu record and logs "cliked it". The menu's background music starts with the bar.

#include "menus/Menu_Navigation_Class.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

class Menu_Controller;

class Menu_Event : public engine::ComponentBase<Menu_Event> {
  public:
    ENGINE_COMPONENT(Menu_Event)

    Menu_Navigation_Class* menu_Navigation_Class = nullptr;
    engine::Ref<Menu_Controller> menu_Controller;
    std::vector<engine::Ref<engine::Object>> Bars;

    void awake() override;
    void start() override;

    /// Shows the panel MENU_TYPE ("Main_Menu", "Character" or "Accessory") and lights the pressed button.
    void Button_Click(const std::string& Menu_Type);
    /// Requests the button click sound.
    void Bottom_Button_Sound();
};
