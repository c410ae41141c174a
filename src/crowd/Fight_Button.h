#pragma once
// An on-screen button's click effect, drawn behind the button's siblings.

#include "platform/core/Object.h"

class Fight_Button : public engine::ComponentBase<Fight_Button> {
  public:
    ENGINE_COMPONENT(Fight_Button)

    engine::Ref<engine::Object> Click_Effect;

    void Click_It();
    ENGINE_OPERATIONS(Fight_Button, Click_It)
};
