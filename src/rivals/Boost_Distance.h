#pragma once
// The attraction volume of a pickup, on another child of its root: a rival leader entering it heads for
// the pickup and stops steering by itself until a pickup lets it go.

#include "platform/core/Object.h"

#include <vector>

class Patrol;

class Boost_Distance : public engine::ComponentBase<Boost_Distance> {
  public:
    ENGINE_COMPONENT(Boost_Distance)

    void on_trigger_enter(engine::Collider& other) override;

    /// Gives back their own steering to the rivals this volume drew that still head for it: the pickup is
    /// gone, and without this they would stand where it lay for the rest of the round.
    void Release_Drawn();

  private:
    std::vector<engine::Ref<Patrol>> m_drawn;
};
