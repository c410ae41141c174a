#pragma once
// A popup or effect that rises and swells over its short life (tweened), so joins and rewards read at a
// glance.

#include "platform/core/Object.h"

class Effect_Pop : public engine::ComponentBase<Effect_Pop> {
  public:
    ENGINE_COMPONENT(Effect_Pop)

    float rise = 2.0f; ///< units it climbs over its life
    float grow = 1.0f; ///< scale factor it reaches
    float seconds = 1.0f;

    void start() override;
};
