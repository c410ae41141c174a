#pragma once
// Removes its object (a popup or a short-lived effect) a fixed time after it was created.

#include "platform/core/Object.h"

class Text_Destroyer : public engine::ComponentBase<Text_Destroyer> {
  public:
    ENGINE_COMPONENT(Text_Destroyer)

    float Destroy_Time = 1.0f;

    void start() override;
    void Destroy_It();
    ENGINE_OPERATIONS(Text_Destroyer, Destroy_It)
};
