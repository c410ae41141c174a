#pragma once
// Frame time. The world advances it once per frame from the real frame time it is given.

#include <cstdint>

namespace engine {

struct Time {
    static constexpr float DEFAULT_FIXED_STEP = 1.0f / 60.0f;

    float delta = 0.0f;                    ///< game seconds of this frame (real time times the time scale)
    float unscaled_delta = 0.0f;           ///< real seconds of this frame
    double time = 0.0;                     ///< game seconds since the world began
    double unscaled_time = 0.0;            ///< real seconds since the world began
    double scene_time = 0.0;               ///< game seconds since the current scene was loaded
    float time_scale = 1.0f;               ///< 0 stops game time; real-time waits still run
    uint64_t frame = 0;                    ///< frames stepped so far
    float fixed_step = DEFAULT_FIXED_STEP; ///< the step used by headless runs
    float max_delta = 0.1f;                ///< measured frame times are clamped to this (a stall is not a jump)
};

} // namespace engine
