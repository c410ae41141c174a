#pragma once
// A crowd member, of the player's crowd or of a rival's: it walks after its target (its leader while the
// crowd marches, an opponent in a fight), keeps its place by a stopping distance that grows with its
// position in the crowd, and stands down on request.

#include "platform/base/Math.h"
#include "platform/core/Object.h"

namespace engine {
class NavAgent;
class Animator;
} // namespace engine
class Characters;

class NPC_Follow : public engine::ComponentBase<NPC_Follow> {
  public:
    ENGINE_COMPONENT(NPC_Follow)

    engine::Ref<engine::Object> transformToFollow;
    engine::Ref<engine::NavAgent> agent;
    bool Follow_State = false;
    engine::Ref<engine::Object> Popup_Crowd;
    engine::Ref<engine::Object> Join_Particle;
    engine::Ref<engine::Animator> target_Anim;
    engine::Ref<::Characters> Characters;
    engine::Ref<engine::Animator> NPC_Anim;
    engine::Vec3 Crowd_Particle_Pos;
    engine::Ref<engine::NavAgent> navAgent;
    bool Fight_State = false;
    engine::Ref<engine::Animator> NPCAnim;
    bool Sparkle_State = false;
    engine::Ref<engine::Object> Spark_Particle;
    float nPC_Health = 100.0f;
    engine::Ref<engine::Object> Main_Follow;
    bool Death_State = false;
    float Anim_Speed = 0.0f;
    float move_Speed = 10.0f;
    float Main_distance = 0.0f;
    engine::Ref<engine::Object> parent_Enemy;
    engine::Ref<engine::Object> parent;
    engine::Ref<engine::Object> Main_Enemy;
    engine::Ref<engine::Object> Punch_Particle;

    void start() override;
    void late_update() override;

    void Stop_This();
    void Stop_It();
    ENGINE_OPERATIONS(NPC_Follow, Stop_This, Stop_It)

  private:
    void Keep_Upright();
    /// Walks after the target; true when it turned the follower to face it.
    bool Follow_Target();
    void Pick_Next_Target();

    engine::Quat m_upright_from{0, 0, 0, 0}; // Keep_Upright's last rotation in (no rotation is all zeros)
    engine::Quat m_upright;                  // and out
};
