#pragma once
// The pre-round countdown: a beep shortly after it shows, and at the end of its animation it hides itself
// and releases the rivals and the other held-back objects.

#include "platform/core/Object.h"

#include <vector>

class Count_Down : public engine::ComponentBase<Count_Down> {
  public:
    ENGINE_COMPONENT(Count_Down)

    std::vector<engine::Ref<engine::Object>> Enemies;
    std::vector<engine::Ref<engine::Object>> SceneObjects;

    void awake() override;
    void Delay_Start();
    void Start_State();
    ENGINE_OPERATIONS(Count_Down, Delay_Start, Start_State)
};
