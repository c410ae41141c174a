/*
 * Settles body contact between the player's leader and a rival leader, and carries out the
 * player's own elimination. Touching an object tagged "Enemy" leads to the beaten check, then the
 * kill point, the effect, the bonus followers and the takeover. Beaten_By asks the reverse
 * question, whether a touching crowd beats the player's, and Death fails the round. Each leader is
 * removed last, after the steps that still read it.
 */
#include "crowd/Player_Collision.h"

#include "crowd/Beaten_Crowd.h"
#include "crowd/Player.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "rivals/Enemy.h"
#include "rivals/Enemy_Collision.h"
#include "round/In_Game_Data_Class.h"
#include "round/Panel_Manager.h"
#include "state/Stored_Keys.h"

namespace {
constexpr engine::Vec3 DEATH_EFFECT_RISE{0, 2, 0};
}

void Player_Collision::on_collision_enter(engine::Collider& other) {
    engine::Object& rival_leader = other.object();
    if (!rival_leader.compare_tag("Enemy")) {
        return;
    }
    const auto* rival = rival_leader.get_component<Enemy>();
    auto* rival_collision = rival_leader.get_component<Enemy_Collision>();
    const auto* player = get_component<Player>();
    const int ours = player != nullptr ? player->Crowd_Size : 0;
    // The rival judges itself against our crowd size, which counts as 0 without a Player here. A
    // rival without an Enemy_Collision is beaten only when its own crowd is 0 or less.
    const bool beaten =
        rival_collision != nullptr ? rival_collision->Beaten_By(ours) : (rival != nullptr && rival->Crowd_Size <= 0);
    // A rival finished off earlier this frame is not rewarded twice.
    if (rival == nullptr || !beaten || (rival_collision != nullptr && !rival_collision->Settle_Elimination())) {
        return;
    }
    // Must be read before the flag is set below, or the effect would never play for a rival with
    // an Enemy_Collision.
    const bool shown = rival_collision != nullptr && rival_collision->Death_State; // its own death showed it
    if (rival_collision != nullptr) {
        rival_collision->Death_State = true; // removed here, so a later death request finds it dead
    }
    if (::Panel_Manager* panels = panel_Manager.get()) {
        panels->Spawn_Eliminated_Popup("Positive");
    }
    state::Increase(world().settings(), state::Keys::Kill_Point);
    if (engine::Object* effect = Death_Particle.get(); effect != nullptr && !shown) {
        world().instantiate(*effect, rival_leader.position() + DEATH_EFFECT_RISE, engine::Quat::identity());
    }
    if (auto* winner = get_component<Player>()) {
        winner->Plus10();
        if (engine::Object* beaten = rival->Enemy_Parent.get()) {
            winner->Take_Over(*beaten);
        }
    }
    world().remove(rival_leader);
}

bool Player_Collision::Beaten_By(int touching) const {
    const auto* player = get_component<Player>();
    // Overrun_Share applies only in the showdown; outside it, or without round data, the share is
    // 0.
    const bool showdown =
        player != nullptr && player->In_Game_Data_Class != nullptr && player->In_Game_Data_Class->Showdown;
    return Crowd_Beaten(player != nullptr ? player->Crowd_Size : 0, touching, showdown ? Overrun_Share : 0.0f);
}

void Player_Collision::Death() {
    if (Death_State) {
        return;
    }
    Death_State = true; // first: whatever follows may ask again
    if (::Panel_Manager* panels = panel_Manager.get()) {
        panels->Spawn_Eliminated_Popup("Negative");
        if (panels->in_Game_Data_Class != nullptr) {
            panels->in_Game_Data_Class->Game_State = "Fail";
        }
        // Hosted by the panel manager: this leader is removed below and would end the routine with it.
        panels->start_routine(panels->Fail_It(2.0));
    }
    // Reached without a panel manager too: then only the popup, the "Fail" state and the Fail_It
    // routine are skipped.
    state::Set_Flag(world().settings(), state::Keys::Finish_State);
    if (engine::Object* effect = Death_Particle.get()) {
        world().instantiate(*effect, object().position() + DEATH_EFFECT_RISE, engine::Quat::identity());
    }
    world().remove(object());
}
