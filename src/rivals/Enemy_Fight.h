#pragma once
// A rival leader in a fight: it walks to an opponent of the opposing crowd and punches it on the punch
// moment of its fight animation, when it stands within reach.

#include "platform/core/Object.h"

namespace engine {
class Animator;
}

class Enemy_Fight : public engine::ComponentBase<Enemy_Fight> {
  public:
    ENGINE_COMPONENT(Enemy_Fight)

    engine::Ref<engine::Object> transformToFollow;
    bool Fight_State = false;
    engine::Ref<engine::Object> parent_Enemy;

    /// World units within which the leader's punch lands (inclusive); authored, never negative.
    float Punch_Range = 10.0f;

    void awake() override;
    void update() override;

    /// The punch (animation event): removes a follower target within reach.
    void Sparkle_It();
    ENGINE_OPERATIONS(Enemy_Fight, Sparkle_It)

  private:
    /// A random member of the opposing crowd as the new target, which the leader's steering walks to;
    /// the fight ends when that crowd is empty.
    void Pick_Target();

    engine::Ref<engine::Animator> Enemy_Anim;
};
