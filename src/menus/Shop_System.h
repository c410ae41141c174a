#pragma once
// The character shop's actions behind the state button: select the centred character (the one selected
// before becomes selectable), buy it with the wallet's coins (a balance equal to the price is enough),
// or refuse a locked one. Every outcome is one log line; the player sees it on the button and the coins,
// and a refusal (too few coins, the level a locked one opens at) on the menu's banner.

#include "menus/IButton_Clickable.h"
#include "menus/Monetary_System_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"

#include <string>

class Shop_System : public engine::ComponentBase<Shop_System>, public IButton_Clickable {
  public:
    ENGINE_COMPONENT(Shop_System)

    Monetary_System_Class* monetary_System_Class = nullptr;
    Shop_System_Class* shop_System_Class = nullptr;

    /// "Select_Button", "Buy_Button" or "Locked_Button"; any other name does nothing.
    void Interaction(const std::string& Button_Type) override;

  private:
    void Select_Centred();
    void Buy_Centred();
    void Refuse_Locked();
};

/// The log line of a locked item: "Bu WHAT LEVEL.seviyede açılacaktır." (WHAT "karakter", "kıyafet", ...).
std::string Locked_Message(const std::string& what, int level);
