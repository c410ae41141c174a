/*
 * Drives a rival leader's punches while Fight_State is set. Each update fires the animation
 * trigger and finds a target if there is none, and the animation calls Sparkle_It at the moment of
 * the punch. The walking is left to Patrol.
 */
#include "rivals/Enemy_Fight.h"

#include "crowd/NPC_Follow.h"
#include "crowd/Punch_Sound.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "rivals/Patrol.h"

void Enemy_Fight::awake() {
    Enemy_Anim = get_component<engine::Animator>();
}

void Enemy_Fight::update() {
    if (!Fight_State) {
        return;
    }
    if (engine::Animator* animator = Enemy_Anim.get()) {
        animator->set_trigger("Fight");
    }
    if (!transformToFollow) {
        Pick_Target();
    }
}

void Enemy_Fight::Pick_Target() {
    engine::Object* enemies = parent_Enemy.get();
    if (enemies == nullptr || enemies->child_count() == 0) {
        Fight_State = false;
        return;
    }
    transformToFollow = world().random().pick(enemies->children());
    // Patrol steers by its own copy of the target, so the two must change together or the leader
    // would walk to one opponent and punch at another.
    if (auto* patrol = get_component<Patrol>()) {
        patrol->transformToFollow = transformToFollow;
    }
}

void Enemy_Fight::Sparkle_It() {
    engine::Object* target = transformToFollow.get();
    if (target == nullptr) {
        Pick_Target();
        return;
    }
    if (target->removal_pending() || !(target->compare_tag("Player_Stray") || target->compare_tag("Enemy_Stray"))) {
        return;
    }
    if (engine::distance(object().position(), target->position()) > Punch_Range) {
        return;
    }
    if (NPC_Follow::Strike(*target)) {
        Play_Punch_Sound(world(), object().position());
    }
}
