#include "platform/desktop/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {

namespace {
/// A frame that took at least this share of its period was paced by the display (or by its own work).
constexpr double PACED_SHARE = 0.9;
} // namespace

void FramePacer::start(int frame_rate) {
    m_frame_rate = std::clamp(frame_rate, 0, MAX_FRAME_RATE);
    m_last_present = Clock::now();
}

void FramePacer::pace(int refresh_rate) {
    const int rate = refresh_rate > 0 ? refresh_rate : m_frame_rate;
    const Clock::time_point now = Clock::now();
    if (m_frame_rate > 0 && rate > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        if (now - m_last_present < period * PACED_SHARE) {
            std::this_thread::sleep_until(m_last_present + period);
        }
    }
    m_last_present = Clock::now();
}

} // namespace engine
