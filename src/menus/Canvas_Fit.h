#pragma once
// Keeps a menu canvas at least as large as its reference in both directions, whatever the window: a
// screen narrower than the reference's shape keeps the reference width (a taller canvas), a wider one
// keeps the reference height (a wider canvas). So the portrait menu never squeezes in a landscape
// window; elements anchored to the edges move out with them.

#include "platform/core/Object.h"

class Canvas_Fit : public engine::ComponentBase<Canvas_Fit> {
  public:
    ENGINE_COMPONENT(Canvas_Fit)

    void awake() override;
    void update() override;

  private:
    void Fit();
};
