#pragma once
// A rival leader's steering: a loop of patrol points, a chase of a weaker player within its chase range,
// walking into fights, and, when idle, prey as a player looks for it (a few times a second, not every
// frame): the nearest rival leader within its hunt range whose crowd it outnumbers by its hunt margin,
// else the nearest stray within its stray range. In the round's showdown (its last seconds, which the
// round record announces) every rival goes after the player's leader wherever it is, whatever the
// crowds: the round ends in fights, not in a stand-off. Steering pauses while the rival heads for a
// pickup, until it takes it or stands where it was drawn without it.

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
    /// Units: an idle rival goes after another rival's leader this close whose crowd it outnumbers (0: never).
    float Hunt_Range = 0.0f;
    /// Outnumbers means: its crowd is larger than the other's times this.
    float Hunt_Margin = 1.5f;
    static constexpr double STRAY_LOOK_SECONDS = 0.25;

    void start() override;
    void update() override;
    void GotoNextPoint();

  private:
    void Fight_Steering();
    /// The opponent the leader's fight aims at, as TARGET (none while it picks the next); false when
    /// the fight has ended.
    bool Next_Opponent(engine::Object*& target);
    void Patrol_Steering();
    void Face(engine::Vec3 point);
    void Set_Speed_Parameter(float value);
    [[nodiscard]] bool In_Showdown() const;
    /// The agent stands at its destination (or has none to walk to).
    [[nodiscard]] bool Arrived() const;
    /// Heads for prey: a rival leader it outnumbers within Hunt_Range, else the nearest stray within
    /// Stray_Range; false when there is none.
    bool Gather_Steering();
    [[nodiscard]] engine::Object* Nearest_Prey() const;
    [[nodiscard]] engine::Object* Nearest_Stray() const;

    int destPoint = 0;
    engine::Ref<engine::Object> stray_target; ///< the prey: a stray or a rival leader
    double next_stray_look = 0.0;
};
