#pragma once
// The desktop's frame pacing when the display does not keep time: after each present, a frame that came
// back early sleeps out the rest of its period, at the display's refresh rate or, when that is unknown,
// at the asked frame rate. A frame that took its period already (the swap waited for the display, or the
// frame's own work was slow) does not sleep: a sleep on top would only drift against the display.
// A browser needs none of this (its animation callback is paced by the page).

#include <chrono>

namespace engine {

class FramePacer {
  public:
    static constexpr int MAX_FRAME_RATE = 1000;

    /// Starts the clock at FRAME_RATE frames a second (clamped to [0, MAX_FRAME_RATE]; 0: no pacing).
    void start(int frame_rate);
    /// Called after each present: sleeps out the frame when it came back early (REFRESH_RATE in Hz, 0 unknown).
    void pace(int refresh_rate);

  private:
    using Clock = std::chrono::steady_clock;
    int m_frame_rate = 0;
    Clock::time_point m_last_present;
};

} // namespace engine
