/*
 * Runs the leader's side of a fight while Fight_State is set. Each update requests the "Fight"
 * animation, keeps or draws an opponent and turns the leader towards it; Sparkle_It then lands the
 * blow on that same opponent.
 */
#include "crowd/Player_Fight.h"

#include "crowd/NPC_Follow.h"
#include "crowd/Player.h"
#include "crowd/Punch_Sound.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

void Player_Fight::awake() {
    Player_Anim = get_component<engine::Animator>();
}

void Player_Fight::update() {
    if (!Fight_State) {
        return;
    }
    if (engine::Animator* animator = Player_Anim.get()) {
        animator->set_trigger("Fight");
    }
    engine::Object* enemies = parent_Enemy.get();
    // An opponent is kept as long as the reference holds; a new one is drawn at random only from a
    // container that has children.
    if (!transformToFollow && enemies != nullptr && enemies->child_count() > 0) {
        transformToFollow = world().random().pick(enemies->children());
    }
    if (engine::Object* target = transformToFollow.get()) {
        engine::Vec3 at = target->position();
        if (engine::distance(object().position(), at) >= 1.0f) {
            at.y = object().position().y; // the leader turns about the vertical only
            object().look_at(at);
        }
    }
}

void Player_Fight::Sparkle_It() {
    engine::Object* target = transformToFollow.get();
    if (target == nullptr || target->removal_pending() ||
        !(target->compare_tag("Player_Stray") || target->compare_tag("Enemy_Stray"))) {
        return;
    }
    // Taken before the strike, which can bring the target down, so the particle still appears
    // where it stood.
    const engine::Vec3 at = target->position();
    if (!NPC_Follow::Strike(*target)) {
        return; // down already
    }
    Play_Punch_Sound(world(), object().position());
    if (engine::Object* effect = Punch_Particle.get()) {
        world().instantiate(*effect, at, engine::Quat::identity());
    }
}

// update sets the trigger every frame, so a leftover one is cleared before "Idle" plays; otherwise
// it could start the fight animation again.
void Player_Fight::Stop_Fight() {
    if (engine::Animator* animator = Player_Anim.get()) {
        animator->reset_trigger("Fight");
        animator->play("Idle");
    }
    Fight_State = false;
    if (auto* player = get_component<Player>()) {
        player->Fight_State = false;
    }
}
