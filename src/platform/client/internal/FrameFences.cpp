#include "platform/client/internal/FrameFences.h"

#include "platform/base/Log.h"

namespace engine::client_internal {

FrameFences::~FrameFences() {
    for (GLsync fence : m_fences) {
        if (fence != nullptr) {
            glDeleteSync(fence);
        }
    }
}

void FrameFences::end_frame() {
    // The slot of this frame holds the fence of the frame FRAMES_IN_FLIGHT back.
    GLsync& oldest = m_fences[m_frame % FRAMES_IN_FLIGHT];
    if (oldest != nullptr) {
        const GLenum waited = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, WAIT_LIMIT_NS);
        const bool late = waited == GL_TIMEOUT_EXPIRED && !IS_WEBGL; // a poll that finds it unfinished is no fault
        if ((late || waited == GL_WAIT_FAILED) && !m_warned) {
            log_item(LogItem::CLIENT_GL_FRAME_LATE,
                     "the GL did not finish a frame in time; drawing goes on without waiting for it");
            m_warned = true;
        }
        glDeleteSync(oldest);
    }
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush(); // the GL starts on this frame while the next one is built
    ++m_frame;
}

} // namespace engine::client_internal
