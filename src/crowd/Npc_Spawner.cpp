/*
 * Gathers the spawn points once on waking, before the first wave can need them, then runs each
 * wave at once or from a waiting routine of its own, so the times need no order.
 */
#include "crowd/Npc_Spawner.h"

#include "platform/core/World.h"

void Npc_Spawner::awake() {
    if (engine::Object* points = object().child(0)) {
        for (engine::Object* point : points->children()) {
            Spawn_Points.emplace_back(point);
        }
    }
    for (const double at : Wave_Seconds) {
        if (at <= 0.0) {
            Spawn_It();
        } else {
            start_routine(Late_Wave(at));
        }
    }
}

engine::Routine Npc_Spawner::Late_Wave(double after_seconds) {
    co_await engine::wait_seconds(after_seconds);
    Spawn_It();
}

void Npc_Spawner::Spawn_It() {
    if (Npc_Array.empty()) {
        return;
    }
    // The template is drawn anew for each point, so one wave can mix strays; an empty reference
    // skips that point only.
    for (const auto& point : Spawn_Points) {
        engine::Object* spawn_point = point.get();
        engine::Object* stray_template = world().random().pick(Npc_Array).get();
        if (spawn_point == nullptr || stray_template == nullptr) {
            continue;
        }
        world().instantiate(*stray_template, spawn_point->position(), engine::Quat::identity(), &object());
    }
}
