#pragma once
// A rival leader's steering: a loop of patrol points, a chase of a weaker player within 20 units, and
// walking into fights. Steering pauses while the rival heads for a pickup.

#include "platform/core/Object.h"

#include <vector>

namespace engine {
class NavAgent;
class Animator;
} // namespace engine

class Patrol : public engine::ComponentBase<Patrol> {
  public:
    ENGINE_COMPONENT(Patrol)

    std::vector<engine::Ref<engine::Object>> points;
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::Object> transformToFollow;
    bool Fight_State = false;
    engine::Ref<engine::Object> Player;
    bool Follow_State = false;
    bool Bonus_State = false;

    /// Units: a rival with the larger crowd goes after the player's leader this close (authored with the scene).
    float Chase_Range = 20.0f;

    void start() override;
    void update() override;
    void GotoNextPoint();

  private:
    void Fight_Steering();
    void Patrol_Steering();
    void Face(engine::Vec3 point);
    void Set_Speed_Parameter(float value);

    int destPoint = 0;
};
