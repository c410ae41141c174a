#pragma once
// The prize wheel. While no spin runs, holding the primary pointer (mouse button or a finger) starts
// one: 20 to 29 steps of 22.5 degrees about the wheel's z axis, 0.1 s apart, slowing to 0.2 s past half
// the steps and to 0.4 s past 85 % of them. A wheel that stops between two of its eight 45-degree
// sectors turns one step more; then `winText` shows "Kazandın 1" at 0 degrees and "Kazandın 2" on the
// other sectors. The wheel keeps its angle from spin to spin and grants nothing but the text.
// The steps wait game time, so a frozen game (the settings panel) holds the wheel too. Hiding the wheel
// ends a spin where it stands and leaves the wheel idle, so it spins again when shown.

#include "platform/core/Object.h"

namespace engine {
class TextLabel;
}

class Spin_Wheel : public engine::ComponentBase<Spin_Wheel> {
  public:
    ENGINE_COMPONENT(Spin_Wheel)

    static constexpr float STEP_DEGREES = 22.5f;

    int randomValue = 0;       ///< steps of the current spin
    float timeInterval = 0.1f; ///< seconds between steps
    bool isIdle = true;        ///< no spin is running
    int finalAngle = 0;        ///< degrees, the wheel's angle when the last spin ended (360 is possible)
    engine::Ref<engine::TextLabel> winText;

    void start() override;
    void update() override;
    void on_disable() override;

    /// The spin itself; started by a held pointer while idle.
    engine::Routine Spin();
    ENGINE_ROUTINES(Spin_Wheel, Spin)

  private:
    /// The wheel's z angle in degrees, 0 ≤ angle < 360, as the spin keeps it exactly.
    double m_angle = 0.0;
    void Turn_One_Step();
    void Show_Result();
};

/// Rounds to the nearest integer, ties to the even one: 10.5 → 10, 11.5 → 12.
int Round_Half_Even(double value);
/// The pause after step I of a spin of STEPS steps: 0.1 s, then 0.2 s past round(steps × 0.5), then
/// 0.4 s past round(steps × 0.85).
float Spin_Step_Interval(int step, int steps);
