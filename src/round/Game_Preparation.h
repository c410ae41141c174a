#pragma once
// Round preparation: activates the leader of the selected character, deactivates the others, and starts
// that character's theme three seconds later; when the theme ends, the node's Round_Music (if any) takes over.

#include "platform/core/Object.h"

#include <vector>

struct Shop_System_Class;

class Game_Preparation : public engine::ComponentBase<Game_Preparation> {
  public:
    ENGINE_COMPONENT(Game_Preparation)

    std::vector<engine::Ref<engine::Object>> Characters;
    Shop_System_Class* shop_System_Class = nullptr;
    int Character_Index = 0;

    void awake() override;
    void Delay_Play_Sound();
    ENGINE_OPERATIONS(Game_Preparation, Delay_Play_Sound)
};
