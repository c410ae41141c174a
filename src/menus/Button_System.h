#pragma once
// The state button under the carousel. Its children, by position: 0 "Select_Button", 1 "Buy_Button"
// (its child 2 the price label), 2 "Locked_Button" (its child 0 the level label), 3 as authored, 4 the
// selected marker. Every frame it shows the one that fits the centred character's shop state ("Selected":
// the marker, "Selectable": select, "Buy": buy with the price, "Locked": the unlock level) and hides the
// rest. A click passes the pressed button's name to the shop action handler on `_shop_System`.

#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"

#include <string>

class Button_System : public engine::ComponentBase<Button_System> {
  public:
    ENGINE_COMPONENT(Button_System)

    Shop_System_Class* shop_System_Class = nullptr;
    engine::Ref<engine::Object> _shop_System; ///< the node with the shop action handler
    std::string Button_Type;

    void start() override;
    void update() override;

    /// Hands the pressed button's name to the shop actions, then plays the click.
    void Click_It();
    /// Requests the button click sound.
    void Play_Sound_Click();
    ENGINE_OPERATIONS(Button_System, Click_It, Play_Sound_Click)

  private:
    void Show_State(const std::string& state, int character);
};
