#pragma once
// Opens what the player's level has reached: every locked character and wardrobe variant whose level
// the rank reached (My_Scriptable_Objects_Class::Reached_Level) goes on sale ("Buy"), and the menu's
// banner says so. It looks after all movement, every frame, so a rank reached by the rank check, a
// restored store or an updated ladder all open their items the same way; what it opens is stored by the
// scene's keepers (Progress_Keeper.h, Wardrobe_Keeper.h) under their keys, like any other change of state.

#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"
#include "shop/Character_Class.h"

class Level_Unlocks : public engine::ComponentBase<Level_Unlocks> {
  public:
    ENGINE_COMPONENT(Level_Unlocks)

    My_Scriptable_Objects_Class* ranks = nullptr;
    Shop_System_Class* shop = nullptr;
    Character_Classes* wardrobes = nullptr;

    void late_update() override;
};
