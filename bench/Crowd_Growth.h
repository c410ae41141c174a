#pragma once
// Grows a round's five crowds to about FOLLOWERS in all, a fifth each, through the ten-follower reward.
// The benchmarks measure the engine past the crowds a round allows, so the crowds' limit is lifted first.

#include "crowd/Crowd_Limit.h"
#include "crowd/Player.h"
#include "platform/core/World.h"
#include "rivals/Enemy.h"

#include <limits>
#include <vector>

inline void Lift_Crowd_Limits(engine::World& world) {
    for (Crowd_Limit* limit : world.find_components<Crowd_Limit>()) {
        limit->Most_Followers = std::numeric_limits<int>::max();
    }
}

inline void Grow_Crowds(engine::World& world, int followers) {
    Lift_Crowd_Limits(world);
    Player* player = world.find_component<Player>();
    std::vector<Enemy*> rivals = world.find_components<Enemy>();
    const int per_crowd = followers / 5;
    auto count = [](engine::Object* container) { return container ? static_cast<int>(container->child_count()) : 0; };
    while (count(player->Player_Parent.get()) + 10 <= per_crowd) {
        player->Plus10();
    }
    for (Enemy* rival : rivals) {
        while (count(rival->Enemy_Parent.get()) + 10 <= per_crowd) {
            rival->Plus10();
        }
    }
}
