/*
 * Sets up a stray's two-point walk and its touch detector, then turns it round at each end. The
 * code here only changes the heading, never the position. Its own trigger draws idle rivals over,
 * while recruiting is left to the Stray_Dedect added in awake.
 */
#include "crowd/Stray.h"

#include "crowd/Stray_Dedect.h"
#include "menus/Characters.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "rivals/Patrol.h"

void Stray::awake() {
    const engine::Vec3 home = object().position();
    waypoints.push_back(home);
    // The range's upper end is excluded, so this is an even draw: a stray at (3, 0, 4) gets (3, 0,
    // 14) or (15, 0, 4).
    waypoints.push_back(world().random().range(0, 2) == 1 ? home + engine::Vec3{0, 0, 10}
                                                          : home + engine::Vec3{12, 0, 0});
    if (engine::Object* managements = world().find_with_tag("Managements")) {
        Characters = managements->get_component<::Characters>();
    }
    Stray_Anim = get_component<engine::Animator>();
    if (engine::Animator* animator = Stray_Anim.get()) {
        animator->play("StrutWalking", 0, 0.25f);
    }
    if (engine::Object* detector_node = object().child(0)) {
        detector_node->add_component<Stray_Dedect>().stray = *this;
        detector_node->add_component<engine::SphereCollider>(engine::SphereColliderDesc{.is_trigger = true});
    }
}

void Stray::Waypoints() {
    if (waypoints.empty()) {
        return;
    }
    // The stray begins on waypoint 0, so the first check passes at distance 0 and turns it to
    // waypoint 1; there (1 + 1) % 2 leads back to 0.
    if (engine::distance(object().position(), waypoints[static_cast<size_t>(indexer)]) < threshold) {
        indexer = (indexer + 1) % static_cast<int>(waypoints.size());
        Face_Waypoint();
    }
}

void Stray::Face_Waypoint() {
    engine::Vec3 target = waypoints[static_cast<size_t>(indexer)];
    target.y = object().position().y;
    object().look_at(target);
}

void Stray::on_trigger_enter(engine::Collider& other) {
    engine::Object& toucher = other.object();
    if (!toucher.compare_tag("Enemy")) {
        return;
    }
    Patrol* patrol = toucher.get_component<Patrol>();
    if (patrol == nullptr || patrol->Fight_State || patrol->Follow_State || patrol->Bonus_State) {
        return;
    }
    // The destination is the stray's position at the moment of touch; it is not updated as the
    // stray walks on.
    if (engine::NavAgent* rival_agent = patrol->agent.get()) {
        rival_agent->set_destination(object().position());
    }
}
