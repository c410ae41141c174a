#pragma once
// Puts strays on the streets in waves, one stray on every spawn point (the children of the spawner's
// first child) per wave. The waves' times are authored with the scene; a spawner made without them has
// three: at once, after 5 seconds and after 20 seconds.

#include "platform/core/Object.h"

#include <vector>

class Npc_Spawner : public engine::ComponentBase<Npc_Spawner> {
  public:
    ENGINE_COMPONENT(Npc_Spawner)

    std::vector<engine::Ref<engine::Object>> Npc_Array;
    std::vector<engine::Ref<engine::Object>> Spawn_Points;
    std::vector<double> Wave_Seconds{0.0, 5.0, 20.0}; ///< each wave's time after the spawner wakes, in seconds

    void awake() override;
    void Spawn_It();
    engine::Routine Late_Wave(double after_seconds);
    ENGINE_OPERATIONS(Npc_Spawner, Spawn_It)
};
