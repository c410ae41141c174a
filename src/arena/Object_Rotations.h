#pragma once
// Spin and bob for a decorative object: one full turn about the vertical axis every 2 seconds and a
// 0.25-unit bob up and down, both linear. The tweens are requested every frame; a request identical to
// the running one is dropped, so they neither restart nor stack.

#include "platform/core/Object.h"

class Object_Rotations : public engine::ComponentBase<Object_Rotations> {
  public:
    ENGINE_COMPONENT(Object_Rotations)

    static constexpr float SPIN_SECONDS = 2.0f;
    static constexpr float BOB_HEIGHT = 0.25f;
    static constexpr float BOB_SECONDS = 1.0f;

    void update() override;
};
