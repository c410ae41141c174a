#pragma once
// The round's coin bar: shows the stored coin total every frame after movement, and clears the stored
// count of eliminated rival crowds when a round's interface is created.

#include "platform/core/Object.h"

namespace engine {
class TextLabel;
}

class Game_Data : public engine::ComponentBase<Game_Data> {
  public:
    ENGINE_COMPONENT(Game_Data)

    engine::Ref<engine::TextLabel> coin_Label;

    void awake() override;
    void late_update() override;
};
