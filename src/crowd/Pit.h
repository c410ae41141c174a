#pragma once
// A hole in the street: the player's followers that step in fall to its bottom and are lost. Rival
// followers and leaders walk over it.

#include "platform/core/Object.h"

class Pit : public engine::ComponentBase<Pit> {
  public:
    ENGINE_COMPONENT(Pit)

    /// The point inside the pit a falling follower is moved to: the pit's first child.
    engine::Ref<engine::Object> Target_Pos;

    static constexpr float FALL_SECONDS = 2.0f;
    static constexpr double REMOVAL_DELAY = 1.0;

    void awake() override;
    void on_trigger_enter(engine::Collider& other) override;
};
