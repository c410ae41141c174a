#pragma once
// The player's leader in a fight: it faces an opponent of the opposing crowd and punches it on the
// punch moment of its fight animation. It never moves the leader; the player does.

#include "platform/core/Object.h"

namespace engine {
class Animator;
}

class Player_Fight : public engine::ComponentBase<Player_Fight> {
  public:
    ENGINE_COMPONENT(Player_Fight)

    engine::Ref<engine::Object> transformToFollow;
    bool Fight_State = false;
    engine::Ref<engine::Object> parent_Enemy;
    engine::Ref<engine::Object> Enemy;
    engine::Ref<engine::Object> Punch_Particle;

    void awake() override;
    void update() override;

    /// The punch: removes the target if it is a follower, wherever it stands (animation event).
    void Sparkle_It();
    /// Ends the leader's fight and the player's fight flag.
    void Stop_Fight();
    ENGINE_OPERATIONS(Player_Fight, Sparkle_It, Stop_Fight)

  private:
    engine::Ref<engine::Animator> Player_Anim;
};
