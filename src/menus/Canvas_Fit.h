#pragma once
// Keeps a menu canvas at least as large as its reference in both directions, whatever the window: a
// screen narrower than the reference's shape keeps the reference width (a taller canvas), a wider one
// keeps the reference height (a wider canvas). So the portrait menu never squeezes in a landscape
// window; elements anchored to the edges move out with them.
// It also keeps text readable on a small, dense phone: no line shorter than READABLE_LINE_MM, which is
// the line of an 11-point type (the canvas draws smaller labels at that height on such a screen).

#include "platform/core/Object.h"

class Canvas_Fit : public engine::ComponentBase<Canvas_Fit> {
  public:
    ENGINE_COMPONENT(Canvas_Fit)

    static constexpr float READABLE_LINE_MM = 2.0f;

    void awake() override;
    void update() override;

  private:
    void Fit();
};
