#pragma once
// What a shop action handler does with the name of the pressed state button ("Select_Button",
// "Buy_Button" or "Locked_Button").

#include <string>

class IButton_Clickable {
  public:
    virtual ~IButton_Clickable() = default;
    virtual void Interaction(const std::string& Button_Type) = 0;
};
