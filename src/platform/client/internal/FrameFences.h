#pragma once
// Bounds how far the CPU runs ahead of the GL. Without it nothing ever waits for a drawn frame (an
// offscreen swap waits for nothing, and a window without vertical sync neither), so a software GL
// queues frame after frame with their buffers and memory grows without end.
//
// `end_frame` (once, after the frame's last GL call) puts a fence behind the frame and waits until the
// frame FRAMES_IN_FLIGHT back has finished: at most that many frames are ever queued, and the buffers
// a frame streams (StreamBuffer) can be reused FRAMES_IN_FLIGHT + 1 frames later without a wait.
// `frame` numbers the frame being drawn. Needs the GL context current from construction to destruction.
// WebGL 2 has neither: it cannot wait on a fence (its longest client wait is 0) nor map a buffer, and needs
// neither, since the browser orders buffer writes against draws itself and its animation callback keeps
// the page from running ahead. There `end_frame` only counts, and `can_map_buffers` is false.

#include "platform/client/internal/Gl.h"

#include <array>
#include <cstdint>

namespace engine::client_internal {

class FrameFences {
  public:
    /// Longest wait for one frame, nanoseconds; past it the frame is given up on with one warning.
    static constexpr GLuint64 WAIT_LIMIT_NS = 2'000'000'000;

    FrameFences();
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    /// Fences the frame just drawn and waits for the frame FRAMES_IN_FLIGHT back; the next frame begins.
    void end_frame();
    /// The number of the frame being drawn (frames ended so far).
    [[nodiscard]] uint64_t frame() const { return m_frame; }
    /// False on WebGL, whose buffers cannot be mapped (StreamBuffer writes them with glBufferSubData).
    [[nodiscard]] bool can_map_buffers() const { return !m_webgl; }

  private:
    std::array<GLsync, FRAMES_IN_FLIGHT> m_fences{};
    uint64_t m_frame = 0;
    bool m_warned = false;
    bool m_webgl = false; ///< the context is a browser's WebGL 2

};

} // namespace engine::client_internal
