#pragma once
// Puts strays on the streets in three waves: at once, after 5 seconds and after 20 seconds, one stray on
// every spawn point (the children of the spawner's first child) per wave.

#include "platform/core/Object.h"

#include <vector>

class Npc_Spawner : public engine::ComponentBase<Npc_Spawner> {
  public:
    ENGINE_COMPONENT(Npc_Spawner)

    std::vector<engine::Ref<engine::Object>> Npc_Array;
    std::vector<engine::Ref<engine::Object>> Spawn_Points;

    void awake() override;
    void Spawn_It();
    engine::Routine Late_Wave();
    ENGINE_OPERATIONS(Npc_Spawner, Spawn_It)
    ENGINE_ROUTINES(Npc_Spawner, Late_Wave)
};
