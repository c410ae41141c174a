/*
 * Decides what follows when something touches a rival leader's trigger. The tag of the toucher
 * picks the path: a leader goes to Meet_Player or Meet_Rival, where this rival is the possible
 * winner, while a follower can only bring this rival down, through Death. The side that may lose
 * is asked Beaten_By with the size of the crowd touching it. Death_State and Eliminated carry over
 * between touches, so a fallen rival shows its effect once and is paid for once. A winner takes
 * its reward before the loser is removed, because the reward is read from the loser's components.
 */
#include "rivals/Enemy_Collision.h"

#include "crowd/Beaten_Crowd.h"
#include "crowd/NPC_Follow.h"
#include "crowd/Player.h"
#include "crowd/Player_Collision.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "rivals/Enemy.h"
#include "rivals/Enemy_Fight.h"
#include "rivals/Patrol.h"
#include "round/In_Game_Data_Class.h"
#include "round/Panel_Manager.h"

namespace {

constexpr engine::Vec3 DEATH_EFFECT_RISE{0, 2, 0};

bool Fights_Patrol(const engine::Object& rival_leader) {
    const auto* patrol = rival_leader.get_component<Patrol>();
    return patrol != nullptr && patrol->Fight_State;
}

/// The crowd a touching follower belongs to: its container's members.
int Crowd_Of(const engine::Object& follower) {
    // A follower without a container counts as a crowd of 0.
    const engine::Object* container = follower.parent();
    return container != nullptr ? static_cast<int>(container->child_count()) : 0;
}

void Head_For(engine::Object& rival_leader, engine::Vec3 point) {
    if (auto* agent = rival_leader.get_component<engine::NavAgent>()) {
        agent->set_destination(point);
    }
}

} // namespace

void Enemy_Collision::on_trigger_enter(engine::Collider& other) {
    engine::Object& toucher = other.object();
    // Something already on its way out this frame has had its say.
    if (toucher.removal_pending() || object().removal_pending()) {
        return;
    }
    // Meet_Player and Meet_Rival use this component without a check of their own, so the guard has
    // to stay ahead of them.
    const auto* own = get_component<Enemy>();
    if (own == nullptr) {
        return;
    }
    if (toucher.compare_tag("Player")) {
        Meet_Player(toucher);
    } else if (toucher.compare_tag("Enemy")) {
        Meet_Rival(toucher);
    } else if (toucher.compare_tag("Enemy_Stray")) {
        // The side of a follower is found through the leader it follows. One whose leader is gone,
        // or is no rival, does nothing here.
        const auto* follower = toucher.get_component<NPC_Follow>();
        const engine::Object* leader = follower != nullptr ? follower->Main_Follow.get() : nullptr;
        const auto* their_rival = leader != nullptr ? leader->get_component<Enemy>() : nullptr;
        // An equal type index means the same side, so a leader never falls to its own followers
        // brushing against it.
        if (their_rival != nullptr && their_rival->Enemy_Type_Index != own->Enemy_Type_Index &&
            Beaten_By(Crowd_Of(toucher))) {
            Death();
        }
    } else if (toucher.compare_tag("Player_Stray") && Beaten_By(Crowd_Of(toucher))) {
        Death();
    }
}

void Enemy_Collision::Meet_Player(engine::Object& player_leader) {
    if (Fights_Patrol(object())) {
        return;
    }
    // The rival turns to the player on any touch outside a fight, before it is known whether the
    // player is beaten.
    Head_For(object(), player_leader.position());
    const auto* player = player_leader.get_component<Player>();
    const auto* player_collision = player_leader.get_component<Player_Collision>();
    const int ours = get_component<Enemy>()->Crowd_Size;
    // The player's own collision component judges the defeat. Without one, just an empty crowd
    // counts as beaten.
    const bool beaten = player_collision != nullptr ? player_collision->Beaten_By(ours)
                                                    : (player != nullptr && player->Crowd_Size == 0);
    if (player == nullptr || !beaten) {
        return;
    }
    if (::Panel_Manager* panels = panel_Manager.get()) {
        panels->Spawn_Eliminated_Popup("Negative");
    }
    if (engine::Object* effect = Death_Particle.get()) {
        world().instantiate(*effect, player_leader.position() + DEATH_EFFECT_RISE, engine::Quat::identity());
    }
    // The rival that finishes the player off takes the ten followers and what is left of the crowd, as when
    // its follower does.
    auto* own = get_component<Enemy>();
    // The reward comes before the removal below: player points into the leader's object, and
    // outside a frame a removal takes effect at once.
    own->Plus10();
    if (engine::Object* beaten = player->Player_Parent.get()) {
        own->Take_Over(*beaten);
    }
    world().remove(player_leader);
    if (::Panel_Manager* panels = panel_Manager.get()) {
        if (panels->in_Game_Data_Class != nullptr) {
            panels->in_Game_Data_Class->Game_State = "Fail";
        }
        // Hosted by the panel manager, so the failure still follows if this rival dies within the delay.
        panels->start_routine(panels->Fail_It(2.0));
    }
    // Patrol, Enemy and Enemy_Fight each hold their own fight flag, so all three are cleared. Left
    // set in Patrol, it would keep the rival in fight steering and make Meet_Player ignore later
    // touches.
    if (auto* patrol = get_component<Patrol>()) {
        patrol->Fight_State = false;
    }
    own->Fight_State = false;
    if (auto* fight = get_component<Enemy_Fight>()) {
        fight->Fight_State = false;
    }
    own->Stop_Fight();
}

void Enemy_Collision::Meet_Rival(engine::Object& rival_leader) {
    const auto* own = get_component<Enemy>();
    const auto* rival = rival_leader.get_component<Enemy>();
    auto* collision = rival_leader.get_component<Enemy_Collision>();
    const bool beaten =
        collision != nullptr ? collision->Beaten_By(own->Crowd_Size) : (rival != nullptr && rival->Crowd_Size == 0);
    // Settle_Elimination marks the loser as it is asked, so it stands last in the test. Asked
    // earlier, a touch that then failed on crowd size or type would use up the reward.
    if (rival == nullptr || !beaten || rival->Enemy_Type_Index == own->Enemy_Type_Index ||
        (collision != nullptr && !collision->Settle_Elimination())) {
        return;
    }
    // Read before the flag is set below; afterwards it would be true each time and the effect
    // would never show.
    const bool shown = collision != nullptr && collision->Death_State;
    if (collision != nullptr) {
        collision->Death_State = true; // removed here, so a later death request finds it dead
    }
    if (engine::Object* effect = Death_Particle.get(); effect != nullptr && !shown) {
        world().instantiate(*effect, rival_leader.position() + DEATH_EFFECT_RISE, engine::Quat::identity());
    }
    auto* winner = get_component<Enemy>();
    winner->Plus10();
    if (engine::Object* beaten = rival->Enemy_Parent.get()) {
        winner->Take_Over(*beaten);
    }
    world().remove(rival_leader);
}

void Enemy_Collision::on_trigger_exit(engine::Collider& other) {
    engine::Object& toucher = other.object();
    // The destination is the place where the player was on leaving, a fixed point that does not
    // move along with the player.
    if (toucher.compare_tag("Player") && !Fights_Patrol(object())) {
        Head_For(object(), toucher.position());
    }
}

bool Enemy_Collision::Beaten_By(int touching) const {
    const auto* own = get_component<Enemy>();
    // Overrun_Share counts only while the round record reports the showdown. At other times a
    // share of 0 is passed, and a missing Enemy component is judged as a crowd of 0.
    const bool showdown = own != nullptr && own->In_Game_Data_Class != nullptr && own->In_Game_Data_Class->Showdown;
    return Crowd_Beaten(own != nullptr ? own->Crowd_Size : 0, touching, showdown ? Overrun_Share : 0.0f);
}

bool Enemy_Collision::Settle_Elimination() {
    if (Eliminated) {
        return false;
    }
    Eliminated = true;
    return true;
}

void Enemy_Collision::Death() {
    if (Death_State) {
        return;
    }
    // Set ahead of the removal, so a second follower touching in the same frame stops at the test
    // above.
    Death_State = true;
    if (engine::Object* effect = Death_Particle.get()) {
        world().instantiate(*effect, object().position() + DEATH_EFFECT_RISE, engine::Quat::identity());
    }
    world().remove(object()); // last: outside a frame the removal is at once
}
