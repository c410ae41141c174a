#pragma once
// What a carousel card does when the carousel steps: "next" or "prev" moves it one slot.

#include <string>

class IClickable {
  public:
    virtual ~IClickable() = default;
    virtual void Interaction(const std::string& State) = 0;
};
