#pragma once
// Shows the stored tournament name on its own object's text label (if it has one), once, at start.

#include "platform/core/Component.h"

class GOManager : public engine::ComponentBase<GOManager> {
  public:
    ENGINE_COMPONENT(GOManager)
    void start() override;
};
