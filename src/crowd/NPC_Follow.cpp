#include "crowd/NPC_Follow.h"

#include "crowd/Player.h"
#include "crowd/Player_Collision.h"
#include "crowd/Player_Fight.h"
#include "crowd/Punch_Sound.h"
#include "menus/Characters.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "rivals/Enemy.h"
#include "rivals/Enemy_Collision.h"
#include "rivals/Enemy_Fight.h"
#include "rivals/Patrol.h"
#include "round/Panel_Manager.h"
#include "state/Stored_Keys.h"

#include <cstring>

namespace {
/// The punch clip's event, in its normalized time.
constexpr float PUNCH_LANDS_AT = 0.5f;
} // namespace

// Set-up runs at start rather than at creation, so the creator's target, leader and parent are in place.
void NPC_Follow::start() {
    parent = object().parent();
    // A crowd's followers share its container's layer, which the scene keeps from touching itself:
    // contacts within one crowd mean nothing and would cost most of the contact step.
    if (engine::Object* container = parent.get()) {
        object().layer = container->layer;
    }
    agent = get_component<engine::NavAgent>();
    navAgent = agent;
    if (engine::Object* managements = world().find_with_tag("Managements")) {
        Characters = managements->get_component<::Characters>();
    }
    if (engine::Object* target = transformToFollow.get()) {
        target_Anim = target->get_component<engine::Animator>();
    }
    NPCAnim = get_component<engine::Animator>();
    if (engine::Animator* animator = NPCAnim.get()) {
        animator->speed = 1.0f;
    }
    // Later joiners stand further back: one unit more for every ten places in the crowd.
    const size_t place = object().sibling_index();
    if (engine::NavAgent* own = agent.get()) {
        own->update_rotation = false; // it turns itself in late_update, once (see there)
        if (place >= 10) {
            own->stopping_distance = static_cast<float>(place / 10);
        }
        Main_distance = own->stopping_distance;
    }
}

// The follower turns once a frame: it faces its target when it walks, else its agent turns it towards its
// velocity and it stands upright (facing overwrites the whole rotation, so the agent's turn or standing
// upright first would be lost work).
void NPC_Follow::late_update() {
    if (engine::Animator* animator = NPCAnim.get()) {
        Anim_Speed = animator->speed;
    }
    if (!Follow_Target()) {
        Keep_Upright();
    }
    Count_Fight_Frames();
    Pick_Next_Target();
    Fall_If_Struck();
}

void NPC_Follow::Count_Fight_Frames() {
    if (!Fight_State) {
        m_fight_frames = -1;
        return;
    }
    if (m_fight_frames < 0) {
        m_punch_delay = Punch_Delay(object().sibling_index());
    }
    ++m_fight_frames;
}

int NPC_Follow::Punch_Delay(size_t place) {
    // Neighbours in the crowd (who stand near each other) get phases far apart.
    return static_cast<int>((place * 7U) % static_cast<size_t>(PUNCH_STAGGER_FRAMES));
}

bool NPC_Follow::Punch_Due() const {
    if (!Fight_State) {
        return false;
    }
    if (m_fight_frames <= m_punch_delay) {
        return true;
    }
    // The punch lands midway through the punch clip (its event); before that, or with the trigger set
    // for the next one, a punch is on its way.
    const engine::Animator* animator = NPCAnim.get();
    if (animator == nullptr) {
        return false;
    }
    if (animator->is_in_state("Fight")) {
        return animator->normalized_time() < PUNCH_LANDS_AT;
    }
    return animator->get_bool("Fight");
}

void NPC_Follow::Fall_If_Struck() {
    if (m_struck && !Punch_Due()) {
        world().remove(object());
    }
}

bool NPC_Follow::Strike(engine::Object& target) {
    if (target.removal_pending()) {
        return false;
    }
    NPC_Follow* follow = target.get_component<NPC_Follow>();
    if (follow == nullptr || !follow->Punch_Due()) {
        target.world().remove(target);
        return true;
    }
    if (follow->m_struck) {
        return false;
    }
    follow->m_struck = true;
    return true;
}

void NPC_Follow::Keep_Upright() {
    // A standing follower meets the same rotation frame after frame, and the trigonometry is most of its
    // cost: the last answer is kept (it is the same function, so the result is the same to the bit).
    const engine::Quat current = object().local_rotation();
    if (std::memcmp(&current, &m_upright_from, sizeof current) != 0) { // bits: -0 and NaN count as changes
        const engine::Vec3 angles = current.to_euler();
        m_upright_from = current;
        m_upright = engine::Quat::euler({0.0f, angles.y, 0.0f});
    }
    // Setting the rotation it has would only make its pose be derived again.
    if (std::memcmp(&current, &m_upright, sizeof current) != 0) {
        object().set_local_rotation(m_upright);
    }
}

bool NPC_Follow::Follow_Target() {
    engine::Object* target = transformToFollow.get();
    engine::NavAgent* own = agent.get();
    if (target == nullptr || own == nullptr) {
        if (own != nullptr) {
            own->turn_to_velocity();
        }
        return false;
    }
    engine::Animator* animator = NPCAnim.get();
    const engine::Vec3 target_position = target->position();
    const float distance = engine::distance(object().position(), target_position);
    bool turned = false;
    if (distance > own->stopping_distance) {
        turned = object().look_at(target_position);
        if (!turned) {
            own->turn_to_velocity();
        }
        if (Follow_State) {
            own->set_destination(target_position);
            if (animator != nullptr) {
                animator->set_float("Speed", 1.0f);
            }
        }
    } else {
        own->turn_to_velocity(); // before the stop: the turn is towards the velocity it walked at
        own->set_velocity(engine::Vec3::zero());
        if (animator != nullptr) {
            animator->set_float("Speed", 0.0f);
        }
    }
    return turned;
}

void NPC_Follow::Pick_Next_Target() {
    if (Fight_State) {
        engine::Animator* animator = NPCAnim.get();
        if (animator != nullptr && m_fight_frames >= m_punch_delay) {
            animator->set_trigger("Fight");
        }
        engine::Object* enemies = parent_Enemy.get();
        if (!transformToFollow && enemies != nullptr) {
            if (enemies->child_count() > 0) {
                transformToFollow = world().random().pick(enemies->children());
            } else {
                transformToFollow = enemies;
            }
        }
        return;
    }
    if (!transformToFollow) {
        transformToFollow = Main_Follow;
    }
}

void NPC_Follow::Stop_This() {
    if (engine::Animator* animator = NPCAnim.get()) {
        animator->reset_trigger("Fight");
        animator->play("Idle");
    }
    Fight_State = false;
    transformToFollow = Main_Follow;
    parent_Enemy.reset();
}

void NPC_Follow::Stop_It() {
    if (engine::NavAgent* own = agent.get()) {
        own->set_velocity(engine::Vec3::zero());
    }
    if (engine::Animator* animator = NPCAnim.get()) {
        animator->set_float("Speed", 0.0f);
    }
}

// ---- fights

namespace {

NPC_Follow* Follow_Of(engine::Object* object) {
    return object != nullptr ? object->get_component<NPC_Follow>() : nullptr;
}

/// The rival leader falls at the touch of a crowd of TOUCHING followers (Beaten_Crowd.h).
bool Rival_Beaten(engine::Object& rival_leader, const Enemy& rival, int touching) {
    const auto* collision = rival_leader.get_component<Enemy_Collision>();
    return collision != nullptr ? collision->Beaten_By(touching) : rival.Crowd_Size == 0;
}

/// Claims the reward for finishing off a rival leader: false when its elimination was settled before
/// (by another touch this frame, the player's body or another rival). A rival without its collision part
/// cannot die, so it is never settled: rewarding it would repeat at every touch.
bool Settle_Elimination(engine::Object& rival_leader) {
    auto* collision = rival_leader.get_component<Enemy_Collision>();
    return collision != nullptr && collision->Settle_Elimination();
}

/// Aims a rival leader's fight at FOE (a follower of CROWD) and walks it to WALK_TO.
void Aim_Rival(engine::Object& leader, engine::Object& foe, engine::Object& crowd, engine::Object& walk_to) {
    if (auto* fight = leader.get_component<Enemy_Fight>()) {
        fight->Fight_State = true;
        fight->parent_Enemy = crowd;
        fight->transformToFollow = foe;
    }
    if (auto* patrol = leader.get_component<Patrol>()) {
        patrol->transformToFollow = walk_to;
        patrol->Fight_State = true;
    }
}

} // namespace

void NPC_Follow::on_trigger_enter(engine::Collider& other) {
    Death_Check(other.object());
}

void NPC_Follow::on_trigger_exit(engine::Collider& other) {
    Death_Check(other.object());
}

void NPC_Follow::Death_Check(engine::Object& other) {
    const bool own_player_side = object().compare_tag("Player_Stray");
    const bool own_rival_side = object().compare_tag("Enemy_Stray");
    if (own_rival_side && other.compare_tag("Player")) {
        Finish_Player(other);
    } else if (own_player_side && other.compare_tag("Enemy")) {
        Finish_Rival_For_Player(other);
    } else if (own_rival_side && other.compare_tag("Enemy")) {
        Finish_Rival_For_Rival(other);
    } else if (own_player_side && other.compare_tag("Enemy_Stray")) {
        Start_Player_Fight(other);
    } else if (own_rival_side && other.compare_tag("Enemy_Stray")) {
        Start_Rival_Fight(other);
    }
}

void NPC_Follow::Finish_Player(engine::Object& player_leader) {
    const auto* player = player_leader.get_component<Player>();
    auto* collision = player_leader.get_component<Player_Collision>();
    if (player == nullptr || collision == nullptr || !collision->Beaten_By(Own_Crowd_Size()) ||
        collision->Death_State || player_leader.removal_pending()) {
        return;
    }
    // Read before the death, which removes the player at once when it happens outside a frame.
    const engine::Ref<engine::Object> beaten_crowd = player->Player_Parent;
    collision->Death();
    if (engine::Object* leader = Main_Follow.get()) {
        if (auto* rival = leader->get_component<Enemy>()) {
            rival->Stand_Down();
            rival->Plus10();
            if (engine::Object* beaten = beaten_crowd.get()) {
                rival->Take_Over(*beaten);
            }
        }
    }
}

void NPC_Follow::Finish_Rival_For_Player(engine::Object& rival_leader) {
    auto* rival = rival_leader.get_component<Enemy>();
    engine::Object* player_leader = Main_Follow.get();
    if (rival == nullptr || !Rival_Beaten(rival_leader, *rival, Own_Crowd_Size()) || player_leader == nullptr ||
        !Settle_Elimination(rival_leader)) {
        return;
    }
    state::Increase(world().settings(), state::Keys::Kill_Point);
    Stop_Fight();
    if (auto* player = player_leader->get_component<Player>()) {
        player->Plus10();
        if (engine::Object* beaten = rival->Enemy_Parent.get()) {
            player->Take_Over(*beaten);
        }
    }
    if (auto* fight = player_leader->get_component<Player_Fight>()) {
        fight->Stop_Fight();
        fight->Enemy = rival_leader;
    }
    // Read before the death, which removes the rival at once when it happens outside a frame.
    engine::Ref<engine::Object> defeated = rival_leader;
    if (auto* collision = rival_leader.get_component<Enemy_Collision>()) {
        engine::Ref<::Panel_Manager> panels = collision->panel_Manager;
        collision->Death();
        if (::Panel_Manager* shown = panels.get()) {
            shown->Spawn_Eliminated_Popup("Positive");
        }
    }
    transformToFollow = defeated;
}

void NPC_Follow::Finish_Rival_For_Rival(engine::Object& rival_leader) {
    auto* rival = rival_leader.get_component<Enemy>();
    engine::Object* own_leader = Main_Follow.get();
    auto* own = own_leader != nullptr ? own_leader->get_component<Enemy>() : nullptr;
    if (rival == nullptr || own == nullptr || rival->Player_Index == own->Player_Index ||
        !Rival_Beaten(rival_leader, *rival, Own_Crowd_Size()) || !Settle_Elimination(rival_leader)) {
        return;
    }
    // The winner marches on with its crowd: it is not aimed at the defeated, and now empty, crowd.
    Stop_Fight();
    const engine::Ref<engine::Object> beaten_crowd = rival->Enemy_Parent; // the death may remove the rival at once
    if (auto* collision = rival_leader.get_component<Enemy_Collision>()) {
        collision->Death();
    }
    own->Plus10();
    if (engine::Object* beaten = beaten_crowd.get()) {
        own->Take_Over(*beaten);
    }
}

int NPC_Follow::Own_Crowd_Size() const {
    const engine::Object* crowd = object().parent();
    return crowd != nullptr ? static_cast<int>(crowd->child_count()) : 0;
}

void NPC_Follow::Start_Player_Fight(engine::Object& foe) {
    engine::Object* player_leader = Main_Follow.get();
    auto* player = player_leader != nullptr ? player_leader->get_component<Player>() : nullptr;
    engine::Object* own_crowd = object().parent();
    engine::Object* foe_crowd = foe.parent();
    if (player == nullptr || player->Fight_State || own_crowd == nullptr || foe_crowd == nullptr) {
        return;
    }
    All_Strays_Fight_State_Setter(1, *foe_crowd);
    player->Fight_State = true;
    engine::Object* rival_leader = nullptr;
    if (const auto* foe_follow = foe.get_component<NPC_Follow>()) {
        rival_leader = foe_follow->Main_Follow.get();
    }
    if (rival_leader != nullptr) {
        Aim_Rival(*rival_leader, object(), *own_crowd, object());
    }
    if (auto* fight = player_leader->get_component<Player_Fight>()) {
        fight->Fight_State = true;
        fight->transformToFollow = foe;
        fight->parent_Enemy = *foe_crowd;
        fight->Enemy = rival_leader;
    }
}

void NPC_Follow::Start_Rival_Fight(engine::Object& foe) {
    engine::Object* own_crowd = object().parent();
    engine::Object* foe_crowd = foe.parent();
    engine::Object* own_leader = Main_Follow.get();
    auto* own = own_leader != nullptr ? own_leader->get_component<Enemy>() : nullptr;
    if (own_crowd == nullptr || foe_crowd == nullptr || own == nullptr || own->Fight_State ||
        own_crowd->sibling_index() == foe_crowd->sibling_index()) {
        return;
    }
    All_Strays_Fight_State_Setter(1, *foe_crowd);
    const auto* foe_follow = foe.get_component<NPC_Follow>();
    if (engine::Object* foe_leader = foe_follow != nullptr ? foe_follow->Main_Follow.get() : nullptr) {
        if (auto* rival = foe_leader->get_component<Enemy>()) {
            rival->Fight_State = true;
        }
        Aim_Rival(*foe_leader, object(), *own_crowd, object());
    }
    own->Fight_State = true;
    Aim_Rival(*own_leader, foe, *foe_crowd, object()); // walks to the point of contact
}

void NPC_Follow::All_Strays_Fight_State_Setter(int fight_State, engine::Object& enemy_Parent) {
    engine::Object* own_crowd = object().parent();
    if (own_crowd == nullptr) {
        return;
    }
    parent = *own_crowd;
    parent_Enemy = enemy_Parent;
    const bool fighting = fight_State == 1;
    if (own_crowd->child_count() > enemy_Parent.child_count()) {
        Pair_Crowds(*own_crowd, enemy_Parent, fighting);
    } else {
        Pair_Crowds(enemy_Parent, *own_crowd, fighting);
    }
}

void NPC_Follow::Pair_Crowds(engine::Object& larger, engine::Object& smaller, bool fighting) {
    size_t next = 0; // the round-robin over the smaller crowd, for the larger's surplus
    for (size_t i = 0; i < larger.child_count(); ++i) {
        NPC_Follow* attacker = Follow_Of(larger.child(i));
        if (attacker == nullptr) {
            continue;
        }
        attacker->Fight_State = fighting;
        attacker->parent_Enemy = smaller;
        if (i < smaller.child_count()) {
            engine::Object* opponent = smaller.child(i);
            attacker->transformToFollow = opponent;
            if (NPC_Follow* defender = Follow_Of(opponent)) {
                defender->transformToFollow = *larger.child(i);
                defender->Fight_State = fighting;
                defender->parent_Enemy = larger;
            }
            continue;
        }
        if (next >= smaller.child_count()) {
            next = 0;
        }
        engine::Object* opponent = smaller.child(next);
        attacker->transformToFollow = opponent;
        ++next;
    }
}

void NPC_Follow::Sparkle_It() {
    engine::Object* target = transformToFollow.get();
    // A target already punched this frame is on its way out: it is not punched twice.
    if (target == nullptr || target->removal_pending()) {
        return;
    }
    const engine::Object* leader = Main_Follow.get();
    const bool player_side = leader != nullptr && leader->compare_tag("Player");
    if (target->compare_tag("Player_Stray") || target->compare_tag("Enemy_Stray")) {
        if (Strike(*target)) {
            Play_Punch_Sound(world(), object().position());
            if (target->compare_tag("Enemy_Stray") && player_side) {
                Show_Punch(*target);
            }
        }
        if (m_struck) {
            world().remove(object()); // its answer thrown, it falls
        }
        return;
    }
    if (!target->compare_tag("Enemy") || leader == nullptr || !leader->compare_tag("Enemy")) {
        return;
    }
    const auto* foe = target->get_component<Enemy>();
    const auto* own = leader->get_component<Enemy>();
    if (foe != nullptr && own != nullptr && foe->Player_Index != own->Player_Index) {
        Play_Punch_Sound(world(), object().position());
        Show_Punch(*target);
        if (auto* collision = target->get_component<Enemy_Collision>()) {
            // Removed here, unrewarded: a later touch finds it settled and dead.
            collision->Settle_Elimination();
            collision->Death_State = true;
        }
        world().remove(*target);
    }
}

void NPC_Follow::Show_Punch(const engine::Object& target) {
    if (engine::Object* effect = Punch_Particle.get()) {
        world().instantiate(*effect, target.position(), engine::Quat::identity());
    }
}

void NPC_Follow::Stop_Fight() {
    if (object().compare_tag("Player_Stray")) {
        if (engine::Object* leader = Main_Follow.get()) {
            if (auto* player = leader->get_component<Player>()) {
                player->Fight_State = false;
            }
        }
    } else if (object().compare_tag("Enemy_Stray")) {
        Enemy_Fight_Stop();
    }
    engine::Object* crowd = parent.get();
    if (crowd == nullptr) {
        crowd = object().parent();
    }
    if (crowd == nullptr) {
        return;
    }
    for (engine::Object* member : crowd->children()) {
        if (NPC_Follow* follow = member->get_component<NPC_Follow>()) {
            follow->Fight_State = false;
            follow->transformToFollow = follow->Main_Follow;
            if (engine::Animator* animator = follow->NPCAnim.get()) {
                animator->reset_trigger("Fight");
                animator->play("Idle");
            }
        }
    }
}

void NPC_Follow::Enemy_Fight_Stop() {
    if (engine::Object* leader = Main_Follow.get()) {
        if (auto* rival = leader->get_component<Enemy>()) {
            rival->Stand_Down();
        }
    }
}
