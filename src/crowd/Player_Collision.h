#pragma once
// The player's leader meeting a rival leader body to body (an emptied rival is finished off), and the
// leader's own death, which ends the round in failure.

#include "platform/core/Object.h"

class Panel_Manager;

class Player_Collision : public engine::ComponentBase<Player_Collision> {
  public:
    ENGINE_COMPONENT(Player_Collision)

    engine::Ref<engine::Object> Death_Particle;
    engine::Ref<::Panel_Manager> panel_Manager;
    bool Death_State = false;

    void on_collision_enter(engine::Collider& other) override;

    /// The player's elimination: runs once, whoever asks and however often.
    void Death();
};
