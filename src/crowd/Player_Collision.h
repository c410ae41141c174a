#pragma once
// The player's leader meeting a rival leader body to body (a rival whose crowd is beaten, Beaten_Crowd.h,
// is finished off), and the leader's own death, which ends the round in failure.

#include "platform/core/Object.h"

class Panel_Manager;

class Player_Collision : public engine::ComponentBase<Player_Collision> {
  public:
    ENGINE_COMPONENT(Player_Collision)

    engine::Ref<engine::Object> Death_Particle;
    engine::Ref<::Panel_Manager> panel_Manager;
    bool Death_State = false;
    /// How small the player's crowd may be, against the crowd that touches its leader, before the leader
    /// falls in the round's showdown (Beaten_Crowd.h; authored with the scene, 0: only an empty crowd).
    float Overrun_Share = 0.0f;

    void on_collision_enter(engine::Collider& other) override;

    /// The player's elimination: runs once, whoever asks and however often.
    void Death();
    /// The player's crowd is beaten by a crowd of TOUCHING followers: its leader falls at their touch.
    [[nodiscard]] bool Beaten_By(int touching) const;
};
