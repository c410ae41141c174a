#pragma once
// Bounds how far the CPU runs ahead of the GL. Without it nothing ever waits for a drawn frame (an
// offscreen swap waits for nothing, and a window without vertical sync neither), so a software GL
// queues frame after frame with their buffers and memory grows without end.
//
// `end_frame` (once, after the frame's last GL call) puts a fence behind the frame and waits until the
// frame FRAMES_IN_FLIGHT back has finished: at most that many frames are ever queued, and the buffers
// a frame streams (StreamBuffer) can be reused FRAMES_IN_FLIGHT + 1 frames later without a wait.
// `frame` numbers the frame being drawn. Needs the GL context current from the first `end_frame` to
// destruction.

#include "platform/client/internal/Gl.h"

#include <array>
#include <cstdint>

namespace engine::client_internal {

class FrameFences {
  public:
    /// Longest wait for one frame, nanoseconds; past it the frame is given up on with one warning. WebGL2
    /// allows no wait at all: there the fence is only polled, and the browser, which owns the frame loop,
    /// keeps frames from piling up.
    static constexpr GLuint64 WAIT_LIMIT_NS = IS_WEBGL ? 0 : 2'000'000'000;

    FrameFences() = default;
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    /// Fences the frame just drawn and waits for the frame FRAMES_IN_FLIGHT back; the next frame begins.
    void end_frame();
    /// The number of the frame being drawn (frames ended so far).
    [[nodiscard]] uint64_t frame() const { return m_frame; }

  private:
    std::array<GLsync, FRAMES_IN_FLIGHT> m_fences{};
    uint64_t m_frame = 0;
    bool m_warned = false;
};

} // namespace engine::client_internal
