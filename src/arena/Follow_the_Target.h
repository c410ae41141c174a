#pragma once
// The main camera trails the player's leader from behind and above, easing towards its place.

#include "platform/core/Object.h"

class Follow_the_Target : public engine::ComponentBase<Follow_the_Target> {
  public:
    ENGINE_COMPONENT(Follow_the_Target)

    engine::Ref<engine::Object> target;
    engine::Vec3 offset{0.0f, 18.0f, -14.0f};
    float smooth_speed = 6.0f;

    void late_update() override;
};
