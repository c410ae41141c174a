#pragma once
// What a carousel card shows of its character's shop state, re-derived every frame: a padlock badge
// with the unlock level while "Locked", the price while "Buy", a "selected" ribbon while "Selected",
// and nothing extra while "Selectable". The card's character is its place among its siblings.

#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"

namespace engine {
class TextLabel;
}

class Character_Card_Look : public engine::ComponentBase<Character_Card_Look> {
  public:
    ENGINE_COMPONENT(Character_Card_Look)

    Shop_System_Class* shop_System_Class = nullptr;
    engine::Ref<engine::Object> Lock_Badge;
    engine::Ref<engine::TextLabel> Level_Text;
    engine::Ref<engine::Object> Price_Badge;
    engine::Ref<engine::TextLabel> Price_Text;
    engine::Ref<engine::Object> Selected_Ribbon;

    void late_update() override;
};
