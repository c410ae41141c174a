#pragma once
// What touches a rival leader: it turns towards the player's leader, finishes off a player or another
// rival whose crowd is empty, and dies itself when its crowd is empty and an opposing follower reaches it.

#include "platform/core/Object.h"

class Panel_Manager;

class Enemy_Collision : public engine::ComponentBase<Enemy_Collision> {
  public:
    ENGINE_COMPONENT(Enemy_Collision)

    engine::Ref<engine::Object> Death_Particle;
    engine::Ref<::Panel_Manager> panel_Manager;
    bool Death_State = false;
    /// Its elimination has been settled: whoever was owed the reward for it (a kill, ten followers) has it.
    /// Several touches may finish one rival in one frame; only the first is rewarded.
    bool Eliminated = false;

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

    /// The rival's death: removed with its death effect, once. Its followers stay.
    void Death();
    /// Settles the rival's elimination; false when it was settled before (the caller then gives nothing).
    bool Settle_Elimination();

  private:
    void Meet_Player(engine::Object& player_leader);
    void Meet_Rival(engine::Object& rival_leader);
};
