#pragma once
// Makes a pickup's shape read as something to grab: it bobs and turns for as long as it lies there. Only
// the shape moves; the pickup's volumes stay put.

#include "platform/core/Object.h"

class Boost_Float : public engine::ComponentBase<Boost_Float> {
  public:
    ENGINE_COMPONENT(Boost_Float)

    float bob = 0.35f;         ///< units up and down
    float bob_seconds = 0.8f;  ///< one way
    float turn_seconds = 3.0f; ///< one full turn

    void start() override;
};
