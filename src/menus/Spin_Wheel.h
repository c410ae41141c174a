#pragma once
// The prize wheel. While no spin runs and a free spin is due, a press that no control takes (the close
// button's does not) starts one: 20 to 29 steps of 22.5 degrees about the wheel's z axis, carried on to
// the next whole 45-degree sector, turned as one smooth motion that slows to a stop on that sector. It
// takes as long as the steps' old pauses add up to (0.1 s, 0.2 s past half the steps, 0.4 s past 85 %).
// Then `winText` shows "Kazandın 1" on the sector at 0 degrees and "Kazandın 2" on the others, and that
// many coins go into the wallet. The wheel keeps its angle from spin to spin.
//
// One free spin per `Spin_Interval` seconds of wall-clock time, counted from the last spin's start and
// kept across launches in the stored "Wheel_Spun_At". While the next one is not due, `Next_Text` says
// when it comes ("Sonraki çevirme: 3 sa 12 dk"); presses do nothing. The clock is `Clock` (seconds since
// the epoch), injected so that tests set the time; without one the time stands at 0.
// The turn waits game time, so a frozen game (the settings panel) holds the wheel too. Hiding the wheel
// mid-spin lands it on its sector at once and pays it: the spin was taken.

#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class TextLabel;
}
struct Monetary_System_Class;

class Spin_Wheel : public engine::ComponentBase<Spin_Wheel> {
  public:
    ENGINE_COMPONENT(Spin_Wheel)

    static constexpr float STEP_DEGREES = 22.5f;

    int randomValue = 0;       ///< steps of the current spin
    float timeInterval = 0.1f; ///< seconds the current spin turns for
    bool isIdle = true;        ///< no spin is running
    int finalAngle = 0;        ///< degrees, the wheel's angle when the last spin ended (0 to 315)
    engine::Ref<engine::TextLabel> winText;
    engine::Ref<engine::TextLabel> Next_Text;         ///< when the next free spin comes; empty while one is due
    std::string Next_Format = "Sonraki çevirme: {0}"; ///< {0}: "3 sa 12 dk"
    ::Monetary_System_Class* wallet = nullptr;        ///< where the prizes go
    double Spin_Interval = 0.0;                       ///< seconds from one free spin to the next; 0: no limit
    std::function<int64_t()> Clock;                   ///< wall-clock seconds since 1970-01-01 UTC

    void start() override;
    void update() override;
    void on_disable() override;

    /// The spin itself; started by a press while idle and a spin is due.
    engine::Routine Spin();
    ENGINE_ROUTINES(Spin_Wheel, Spin)

    /// Seconds until the next free spin (0: one is due now), from the stored time of the last.
    [[nodiscard]] int64_t Seconds_To_Next_Spin() const;
    /// The coins the sector at DEGREES (a multiple of 45) pays, as its text announces.
    [[nodiscard]] static int Prize_At(int degrees);

  private:
    /// The wheel's z angle in degrees, 0 ≤ angle < 360, as the spin keeps it exactly.
    double m_angle = 0.0;
    double m_spin_from = 0.0; ///< degrees at the start of the running spin
    double m_spin_turn = 0.0; ///< degrees the running spin turns in all
    bool m_unpaid = false;    ///< the running spin's prize is still to pay
    [[nodiscard]] int64_t Now() const;
    void Set_Angle(double degrees);
    void Land();
    void Show_Result();
    void Show_Next_Spin();
};

/// Rounds to the nearest integer, ties to the even one: 10.5 → 10, 11.5 → 12.
int Round_Half_Even(double value);
/// The pause after step I of a spin of STEPS steps: 0.1 s, then 0.2 s past round(steps × 0.5), then
/// 0.4 s past round(steps × 0.85).
float Spin_Step_Interval(int step, int steps);
/// "3 sa 12 dk" for SECONDS (minutes rounded up; "12 dk" under an hour).
std::string Wait_Text(int64_t seconds);
