/*
 * Turns a follower's touch into a fall: its own control is switched off, tweens move and shrink
 * it, and a routine then removes it. Without a first child to aim at, the follower still shrinks
 * and goes, but is not moved.
 */
#include "crowd/Pit.h"

#include "crowd/NPC_Follow.h"
#include "platform/animation/Animator.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace {

// The fallen follower goes before its fall has finished, so it never rests visibly at the bottom.
engine::Routine Remove_Later(engine::World& world, engine::Ref<engine::Object> follower, double delay) {
    co_await engine::wait_seconds(delay);
    // Something else may have removed the follower during the wait, so the reference is resolved
    // only now.
    if (engine::Object* fallen = follower.get()) {
        world.remove(*fallen);
    }
}

} // namespace

void Pit::awake() {
    if (engine::Object* first = object().child(0)) {
        Target_Pos = *first;
    }
}

void Pit::on_trigger_enter(engine::Collider& other) {
    engine::Object& follower = other.object();
    if (!follower.compare_tag("Player_Stray") || follower.removal_pending()) {
        return;
    }
    if (auto* animator = follower.get_component<engine::Animator>()) {
        animator->play("JumpingDown", 0, 0.25f);
    }
    if (auto* follow = follower.get_component<NPC_Follow>()) {
        follow->set_enabled(false);
    }
    // Its agent would hold it on the street against the fall.
    if (auto* agent = follower.get_component<engine::NavAgent>()) {
        agent->set_enabled(false);
    }
    engine::Tweens& tweens = world().system<engine::Tweens>();
    if (engine::Object* bottom = Target_Pos.get()) {
        tweens.move(follower, bottom->position(), FALL_SECONDS);
    }
    tweens.scale(follower, engine::Vec3::zero(), FALL_SECONDS);
    // With the delay at 1 second and the tweens at 2, the follower goes halfway through their
    // running time.
    start_routine(Remove_Later(world(), follower, REMOVAL_DELAY));
}
