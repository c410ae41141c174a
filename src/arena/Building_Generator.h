#pragma once
// Shows a random number of a building's storeys: the storeys are the building's first direct children,
// authored inactive; at creation the first two, three or four of them (equal chances) are activated in
// child order and the rest stay hidden. `buildingList` is filled with the building and its active
// descendants first; nothing else reads it.

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

#include <vector>

class Building_Generator : public engine::ComponentBase<Building_Generator> {
  public:
    ENGINE_COMPONENT(Building_Generator)

    std::vector<engine::Ref<engine::Object>> buildingList;

    void awake() override;
};
