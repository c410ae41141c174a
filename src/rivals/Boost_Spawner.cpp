/*
 * Fills the spawn points with pickups as soon as the spawner awakes. The children are gathered
 * first, then each kind is placed in turn at random points. A placed pickup becomes a child of its
 * point, and that child is what marks the point as taken for later draws.
 */
#include "rivals/Boost_Spawner.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"

#include <algorithm>

void Boost_Spawner::awake() {
    Spawn_Points.clear();
    for (engine::Object* point : object().children()) {
        Spawn_Points.emplace_back(*point);
    }
    Spawn_It();
}

void Boost_Spawner::Spawn_It() {
    // The order matters when points are short: with 10 points, 6 energy and 6 pit x2 pickups, 4 of
    // the second kind are placed and the later kinds get none.
    Energy_Spawn();
    Pit_x2_Spawn();
    Pit_x4_Spawn();
    Half_Spawn();
}

void Boost_Spawner::Energy_Spawn() {
    Place(Energy_Boost, Energy_Number);
}
void Boost_Spawner::Pit_x2_Spawn() {
    Place(Pit_2x, Pit_2x_Number);
}
void Boost_Spawner::Pit_x4_Spawn() {
    Place(Pit_4x, Pit_4x_Number);
}
void Boost_Spawner::Half_Spawn() {
    Place(Half, Half_Number);
}

bool Boost_Spawner::Has_Free_Point() const {
    return std::any_of(Spawn_Points.begin(), Spawn_Points.end(), [](const engine::Ref<engine::Object>& point) {
        const engine::Object* shown = point.get();
        return shown != nullptr && shown->child_count() == 0;
    });
}

void Boost_Spawner::Place(const engine::Ref<engine::Object>& pickup, int number) {
    const engine::Object* pickup_template = pickup.get();
    if (pickup_template == nullptr || Spawn_Points.empty()) {
        return;
    }
    for (int placed = 0; placed < number;) {
        // More pickups than free points would redraw for ever: the rest of this kind are left out.
        if (!Has_Free_Point()) {
            engine::log_warning("Boost_Spawner: no free spawn point left, " + std::to_string(number - placed) +
                                " pickup(s) not placed");
            return;
        }
        engine::Object* point = world().random().pick(Spawn_Points).get();
        // A taken or vanished point is drawn again without counting. The check above has found at
        // least one free point, so a later draw can succeed.
        if (point == nullptr || point->child_count() != 0) {
            continue;
        }
        world().instantiate(*pickup_template, point->position(), engine::Quat::identity(), point);
        ++placed;
    }
}
