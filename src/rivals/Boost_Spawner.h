#pragma once
// Scatters the round's pickups once, over its direct children (the spawn points), at most one per point.

#include "platform/core/Object.h"

#include <vector>

class Boost_Spawner : public engine::ComponentBase<Boost_Spawner> {
  public:
    ENGINE_COMPONENT(Boost_Spawner)

    std::vector<engine::Ref<engine::Object>> Spawn_Points;
    engine::Ref<engine::Object> Energy_Boost;
    engine::Ref<engine::Object> Pit_2x;
    engine::Ref<engine::Object> Pit_4x;
    engine::Ref<engine::Object> Half;
    int Energy_Number = 0;
    int Pit_2x_Number = 0;
    int Pit_4x_Number = 0;
    int Half_Number = 0;

    void awake() override;
    void Spawn_It();

  private:
    void Energy_Spawn();
    void Pit_x2_Spawn();
    void Pit_x4_Spawn();
    void Half_Spawn();
    void Place(const engine::Ref<engine::Object>& pickup, int number);
    [[nodiscard]] bool Has_Free_Point() const;
};
