/*
 * Chooses where a rival leader walks and sets its facing and Speed animation to match. Each update
 * goes down a fixed order: wait for a pickup, fight or chase near the player, gather prey or
 * strays, then walk the patrol loop; the first that applies ends the update. Fights pass through
 * Fight_Steering, which asks Enemy_Fight for the next opponent and calls Enemy::Stand_Down once
 * that fight has ended. The agent is fetched in start, and the steering sets no destination
 * without it.
 */
#include "rivals/Patrol.h"

#include "crowd/Player.h"
#include "crowd/Stray.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "rivals/Enemy.h"
#include "rivals/Enemy_Fight.h"
#include "round/In_Game_Data_Class.h"

void Patrol::start() {
    agent = get_component<engine::NavAgent>();
    if (engine::NavAgent* own = agent.get()) {
        own->auto_braking = false;
    }
    GotoNextPoint();
}

void Patrol::GotoNextPoint() {
    if (points.empty()) {
        return;
    }
    engine::Object* point = points[static_cast<size_t>(destPoint)].get();
    engine::NavAgent* own = agent.get();
    if (point == nullptr || own == nullptr) {
        return;
    }
    own->set_destination(point->position());
    // The index names the point after the one being walked to: with three points it runs 0, 1, 2
    // and back to 0. The empty check above also keeps the remainder from dividing by zero.
    destPoint = (destPoint + 1) % static_cast<int>(points.size());
}

void Patrol::update() {
    if (Bonus_State) {
        if (!Arrived()) {
            return;
        }
        // Standing where it was drawn without having taken the pickup: the pickup lay off the street or
        // was taken by another, and the rival would wait there for the rest of the round.
        Bonus_State = false;
    }
    engine::Object* player_object = Player.get();
    const bool showdown = In_Showdown();
    // The showdown lifts the distance limit here and the crowd comparison below, so the rival
    // chases from anywhere and at any size.
    if (player_object != nullptr &&
        (showdown || engine::distance(object().position(), player_object->position()) <= Chase_Range)) {
        if (Fight_State) {
            Follow_State = false;
            Fight_Steering();
            return;
        }
        const auto* rival = get_component<Enemy>();
        const auto* player = player_object->get_component<::Player>();
        // Strictly larger: outside the showdown a rival with 12 followers leaves a player with 12
        // alone and chases one with 11.
        if (rival != nullptr && player != nullptr && (showdown || rival->Crowd_Size > player->Crowd_Size)) {
            if (engine::NavAgent* own = agent.get()) {
                own->set_destination(player_object->position());
                Face(own->destination());
            }
            Set_Speed_Parameter(1.0f);
            Follow_State = true;
            return;
        }
    }
    // A fight outranks gathering. With Fight_State set this is skipped and Patrol_Steering hands
    // over to Fight_Steering, which covers fights out of the player's range.
    if (!Fight_State && Gather_Steering()) {
        Follow_State = false;
        return;
    }
    Patrol_Steering();
}

bool Patrol::In_Showdown() const {
    const auto* own = get_component<Enemy>();
    return own != nullptr && own->In_Game_Data_Class != nullptr && own->In_Game_Data_Class->Showdown;
}

bool Patrol::Gather_Steering() {
    if (Stray_Range <= 0.0f && Hunt_Range <= 0.0f) {
        return false;
    }
    engine::NavAgent* own = agent.get();
    if (own == nullptr) {
        return false;
    }
    // A path is planned only when the rival looks again: strays stroll slowly, planning every frame is waste.
    const double now = world().time().time;
    engine::Object* target = stray_target.get();
    // A target that is gone or on its way out is replaced at once. Otherwise one chosen at second
    // 10.0 is kept until 10.25, and meanwhile the agent walks to where it stood at the last look.
    if (target == nullptr || target->removal_pending() || now >= next_stray_look) {
        next_stray_look = now + STRAY_LOOK_SECONDS;
        // Prey comes first: a rival leader within Hunt_Range is chosen even when a stray is
        // nearer.
        target = Nearest_Prey();
        if (target == nullptr) {
            target = Nearest_Stray();
        }
        stray_target = target;
        if (target != nullptr) {
            own->set_destination(target->position());
        }
    }
    if (target == nullptr) {
        return false;
    }
    Face(own->destination());
    Set_Speed_Parameter(1.0f);
    return true;
}

engine::Object* Patrol::Nearest_Prey() const {
    const auto* own = get_component<Enemy>();
    if (Hunt_Range <= 0.0f || own == nullptr) {
        return nullptr;
    }
    // The best distance starts at the range itself, so one variable serves as both limit and
    // record. A leader exactly at Hunt_Range is not taken.
    float best = Hunt_Range;
    engine::Object* nearest = nullptr;
    for (Enemy* rival : world().find_components<Enemy>()) {
        engine::Object& candidate = rival->object();
        const float away = engine::distance(candidate.position(), object().position());
        // With a margin of 1.5, a crowd of 16 outnumbers one of 10, since 16 is more than 15, but
        // a crowd of 15 does not.
        const bool outnumbered =
            static_cast<float>(own->Crowd_Size) > Hunt_Margin * static_cast<float>(rival->Crowd_Size);
        if (rival != own && outnumbered && !candidate.removal_pending() && away < best) {
            best = away;
            nearest = &candidate;
        }
    }
    return nearest;
}

engine::Object* Patrol::Nearest_Stray() const {
    // With a range of 0 no stray is found, as a distance is never below 0.
    float best = Stray_Range;
    engine::Object* nearest = nullptr;
    for (Stray* stray : world().find_components<Stray>()) {
        engine::Object& candidate = stray->object();
        const float away = engine::distance(candidate.position(), object().position());
        if (!candidate.removal_pending() && away < best) {
            best = away;
            nearest = &candidate;
        }
    }
    return nearest;
}

bool Patrol::Arrived() const {
    const engine::NavAgent* own = agent.get();
    // While a path is still being worked out, the remaining distance does not yet describe it and
    // could pass for an arrival.
    return own != nullptr && !own->path_pending() && own->remaining_distance() <= 1.0f;
}

void Patrol::Patrol_Steering() {
    Follow_State = false;
    if (Fight_State) {
        Fight_Steering();
        return;
    }
    engine::NavAgent* own = agent.get();
    if (own == nullptr) {
        return;
    }
    // Arrival is counted within 1 unit. Speed drops to 0 there and returns to 1 once an update
    // finds the next point farther off or its path pending.
    if (!own->path_pending() && own->remaining_distance() <= 1.0f) {
        GotoNextPoint();
        Set_Speed_Parameter(0.0f);
    } else {
        Face(own->destination());
        Set_Speed_Parameter(1.0f);
    }
}

void Patrol::Fight_Steering() {
    engine::NavAgent* own = agent.get();
    if (own == nullptr) {
        return;
    }
    engine::Object* target = transformToFollow.get();
    // Next_Opponent can return true and leave target null while Enemy_Fight is between targets.
    // The leader then keeps its old destination for that update, and the fight goes on.
    if (target == nullptr && !Next_Opponent(target)) {
        // The fight is over with nobody left to walk to: without this the rival would stand where its last
        // opponent fell for the rest of the round.
        if (auto* rival = get_component<Enemy>()) {
            rival->Stand_Down();
        }
        return;
    }
    Face(own->destination());
    if (target != nullptr) {
        own->set_destination(target->position());
    }
}

bool Patrol::Next_Opponent(engine::Object*& target) {
    const auto* fight = get_component<Enemy_Fight>();
    if (fight == nullptr || !fight->Fight_State) {
        return false;
    }
    target = fight->transformToFollow.get(); // none for a moment: the fight picks the next one
    if (target != nullptr) {
        // Kept, so later updates follow this opponent without asking Enemy_Fight again until it is
        // gone.
        transformToFollow = *target;
    }
    return true;
}

void Patrol::Face(engine::Vec3 point) {
    // The point is raised or lowered to the leader's own height, so that it turns on the spot and
    // does not tilt up or down.
    point.y = object().position().y;
    object().look_at(point);
}

void Patrol::Set_Speed_Parameter(float value) {
    if (auto* animator = get_component<engine::Animator>()) {
        animator->set_float("Speed", value);
    }
}
