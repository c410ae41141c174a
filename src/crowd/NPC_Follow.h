#pragma once
// A crowd member, of the player's crowd or of a rival's: it walks after its target (its leader while the
// crowd marches, an opponent in a fight), keeps its place by a stopping distance that grows with its
// position in the crowd, and stands down on request.
// Crowds that meet all start fighting in one frame; each follower throws its first punch a few frames
// later, by a phase of its own (Punch_Delay), so that a thousand punches and falls are spread over frames.
// A blow and its answer still both land: a follower struck while its own punch is on its way falls once
// it has thrown it (Strike), as it would if both had punched in the same frame.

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

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    /// The contact rules: what touching OTHER means for this follower's crowd (a fight starts, or a
    /// leader whose crowd is beaten, Beaten_Crowd.h, is finished off). Runs when a volume enters and again
    /// when it leaves.
    void Death_Check(engine::Object& other);
    /// Pairs this follower's crowd with the crowd in ENEMY_PARENT: the smaller crowd one to one with the
    /// first of the larger, the larger's surplus round-robin over the smaller. Every member ends fighting.
    void All_Strays_Fight_State_Setter(int fight_State, engine::Object& enemy_Parent);
    /// The punch (animation event): strikes the target if it is an opponent.
    void Sparkle_It();
    /// Takes the follower TARGET down: removed at once, or, with its own punch on its way, right after it
    /// throws it. False when it was down already (a second blow at it is no blow).
    static bool Strike(engine::Object& target);
    /// Frames a follower at place PLACE of its crowd waits from the start of a fight to its first punch.
    static int Punch_Delay(size_t place);
    /// At most this many frames (Punch_Delay is below it).
    static constexpr int PUNCH_STAGGER_FRAMES = 16;
    /// Ends the fight of this follower's crowd (the opposing crowd keeps fighting until its side stops).
    void Stop_Fight();
    /// The stand-down of this follower's leader, which must be a rival leader.
    void Enemy_Fight_Stop();
    ENGINE_OPERATIONS(NPC_Follow, Stop_This, Stop_It, Sparkle_It, Stop_Fight, Enemy_Fight_Stop)

  private:
    // The contact rules, one each.
    void Finish_Player(engine::Object& player_leader);
    void Finish_Rival_For_Player(engine::Object& rival_leader);
    void Finish_Rival_For_Rival(engine::Object& rival_leader);
    void Start_Player_Fight(engine::Object& foe);
    void Start_Rival_Fight(engine::Object& foe);
    /// Members of this follower's crowd, itself included.
    [[nodiscard]] int Own_Crowd_Size() const;
    static void Pair_Crowds(engine::Object& larger, engine::Object& smaller, bool fighting);
    void Show_Punch(const engine::Object& target);

    void Keep_Upright();
    /// Walks after the target; true when it turned the follower to face it.
    bool Follow_Target();
    void Pick_Next_Target();

    void Count_Fight_Frames();
    /// Whether a punch of this follower is on its way: waiting for its turn, or wound up and not thrown.
    [[nodiscard]] bool Punch_Due() const;
    /// A struck follower falls once its punch is no longer due.
    void Fall_If_Struck();

    int m_fight_frames = -1; // frames into the current fight, -1 outside one
    int m_punch_delay = 0;   // Punch_Delay at the start of the current fight
    bool m_struck = false;   // struck while its punch was due: falls after throwing it

    engine::Quat m_upright_from{0, 0, 0, 0}; // Keep_Upright's last rotation in (no rotation is all zeros)
    engine::Quat m_upright;                  // and out
};
