#pragma once
// The round scene's character registry, on the object tagged "Managements": one follower template per
// character index, collected from its children when it starts, and the selected character.

#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"

#include <vector>

class Characters : public engine::ComponentBase<Characters> {
  public:
    ENGINE_COMPONENT(Characters)

    std::vector<engine::Ref<engine::Object>> Characters_List;
    Shop_System_Class* shop_System_Class = nullptr;
    int Character_Index = 0;

    void start() override;
    /// The follower template of character INDEX, or null (with one error) when there is none.
    [[nodiscard]] engine::Object* Template_Of(int index) const;
};
