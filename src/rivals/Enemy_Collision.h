#pragma once
// What touches a rival leader: it turns towards the player's leader, finishes off a player or another
// rival whose crowd is beaten (empty, or overrun: Beaten_Crowd.h), and dies itself when its own crowd is
// beaten and an opposing follower reaches it.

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
    /// How small this rival's crowd may be, against the crowd that touches its leader, before the leader
    /// falls in the round's showdown (Beaten_Crowd.h; authored with the scene, 0: only an empty crowd).
    float Overrun_Share = 0.0f;

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

    /// The rival's death: removed with its death effect, once. Its followers stay, for the one rewarded for
    /// the death to take over.
    void Death();
    /// Settles the rival's elimination; false when it was settled before (the caller then gives nothing).
    bool Settle_Elimination();
    /// This rival's crowd is beaten by a crowd of TOUCHING followers: its leader falls at their touch.
    [[nodiscard]] bool Beaten_By(int touching) const;

  private:
    void Meet_Player(engine::Object& player_leader);
    void Meet_Rival(engine::Object& rival_leader);
};
