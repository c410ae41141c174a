/*
 * Turns a touched stray into a follower of the crowd that touched it. The trigger sorts the
 * toucher by tag and picks the rival or the player path; both need the crowd's container, create a
 * follower from the leader's character type and remove the stray. The player path adds sound,
 * popups and particles, and Join_Step finishes the new follower.
 */
#include "crowd/Stray_Dedect.h"

#include "audio/SoundManager.h"
#include "crowd/Crowd_Follower.h"
#include "crowd/Leader_Parts.h"
#include "crowd/NPC_Follow.h"
#include "crowd/Player.h"
#include "crowd/Stray.h"
#include "menus/Characters.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "rivals/Enemy.h"

void Stray_Dedect::on_trigger_enter(engine::Collider& other) {
    engine::Object* stray_object = object().parent();
    // One stray makes one follower: a second touch in the same frame finds it already taken.
    if (stray_object == nullptr || stray_object->removal_pending() || !stray) {
        return;
    }
    engine::Object& toucher = other.object();
    if (toucher.compare_tag("Enemy")) {
        Recruit_For_Rival(toucher);
    } else if (toucher.compare_tag("Player")) {
        Recruit_For_Player(toucher, true);
    } else if (toucher.compare_tag("Player_Stray")) {
        auto* follower = toucher.get_component<NPC_Follow>();
        // A follower recruits on behalf of the leader it follows; without a leader the touch does
        // nothing and the stray stays.
        if (engine::Object* leader = follower != nullptr ? follower->Main_Follow.get() : nullptr) {
            Recruit_For_Player(*leader, false);
        }
    }
}

engine::Object* Stray_Dedect::Create_Follower(int character_index, engine::Object& leader, engine::Object& container) {
    return Create_Crowd_Follower(stray->Characters.get(), character_index, object().position(), leader, container);
}

void Stray_Dedect::Recruit_For_Rival(engine::Object& rival_leader) {
    Enemy* rival = rival_leader.get_component<Enemy>();
    engine::Object* container = rival != nullptr ? rival->Enemy_Parent.get() : nullptr;
    // Leaving before anything is changed keeps the stray available for a later touch.
    if (container == nullptr) {
        return;
    }
    // The parent is known to exist, since on_trigger_enter checks it before calling either recruit
    // method.
    engine::Object& stray_object = *object().parent();
    stray_object.set_tag("Untagged");
    if (engine::Object* follower = Create_Follower(rival->Enemy_Type_Index, rival_leader, *container)) {
        follower->set_tag("Enemy_Stray");
    }
    world().remove(stray_object);
}

void Stray_Dedect::Recruit_For_Player(engine::Object& player_leader, bool by_leader) {
    Player* player = player_leader.get_component<Player>();
    engine::Object* container = player != nullptr ? player->Player_Parent.get() : nullptr;
    if (container == nullptr) {
        return;
    }
    const engine::Vec3 here = object().position();
    // The join sound belongs to the leader's own touch; a follower's touch shows an extra popup at
    // the stray instead.
    if (by_leader) {
        if (SoundManager* sounds = SoundManager::Try_Instance()) {
            sounds->PlaySoundPositioned(
                world().random().range(0, 2) == 0 ? GameSound::Crowd_Join_1 : GameSound::Crowd_Join_2, here, nullptr);
        }
    }
    engine::Object& stray_object = *object().parent();
    stray_object.set_tag("Untagged");
    if (!by_leader) {
        if (engine::Object* popup = stray->Popup_Crowd.get()) {
            world().instantiate(*popup, here + stray->Crowd_Particle_Pos, Label_Tilt());
        }
    }
    // Without a follower template the result is null and Join_Step is skipped, yet the stray is
    // still used up and removed.
    if (engine::Object* follower = Create_Follower(player->Player_Type_Index, player_leader, *container)) {
        Join_Step(*follower);
    }
    if (engine::Object* effect = stray->Join_Particle_2.get()) {
        world().instantiate(*effect, here, engine::Quat::identity());
    }
    world().remove(stray_object);
}

// Makes the new follower a working member of the player's crowd: the "Player_Stray" tag lets it
// recruit further strays through on_trigger_enter.
void Stray_Dedect::Join_Step(engine::Object& follower) {
    if (auto* follow = follower.get_component<NPC_Follow>()) {
        follow->Follow_State = true;
    }
    follower.set_tag("Player_Stray");
    const engine::Vec3 at = follower.position();
    if (engine::Object* popup = stray->Popup_Crowd.get()) {
        world().instantiate(*popup, at + engine::Vec3{0, 4, 0}, Label_Tilt());
    }
    if (engine::Object* effect = stray->Join_Particle.get()) {
        // Parented to the follower so that it travels along; setting the position afterwards puts
        // it exactly at the follower, whatever offset the parenting gave.
        engine::Object& attached = world().instantiate(*effect, at, engine::Quat::identity(), &follower);
        attached.set_position(at);
    }
}
