#pragma once
// A rival leader's steering: a loop of patrol points, a chase of a weaker player within its chase range,
// walking into fights, and, when idle, the nearest stray within its stray range, as a player gathers
// (looked for a few times a second, not every frame). Steering pauses while the rival heads for a pickup.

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
    /// Units: an idle rival goes for the nearest stray this close (authored with the scene; 0: never).
    float Stray_Range = 0.0f;
    static constexpr double STRAY_LOOK_SECONDS = 0.25;

    void start() override;
    void update() override;
    void GotoNextPoint();

  private:
    void Fight_Steering();
    void Patrol_Steering();
    void Face(engine::Vec3 point);
    void Set_Speed_Parameter(float value);
    /// Heads for the nearest stray within Stray_Range; false when there is none.
    bool Gather_Steering();
    [[nodiscard]] engine::Object* Nearest_Stray() const;

    int destPoint = 0;
    engine::Ref<engine::Object> stray_target;
    double next_stray_look = 0.0;
};
