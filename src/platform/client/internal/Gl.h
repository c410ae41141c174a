#pragma once
// The GL ES 3.0 entry points and small helpers the client's drawing code shares: compiling and linking
// shader programs with a readable failure, and a ring of buffers for data streamed every frame.
//
// Only the client includes this. Everything here needs a current GL ES 3.0 context (GLSL ES 3.00; no
// desktop-only GL). Programs that fail to compile or link give their info log in the result's error,
// so the caller can stop with one line that names the shader. No exceptions.

#include "platform/client/ClientResult.h"

#include <GLES3/gl3.h>
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine::client_internal {

/// Frames the CPU may have submitted that the GL has not finished yet (see FrameFences).
constexpr uint64_t FRAMES_IN_FLIGHT = 2;

/// The browser build draws through WebGL2, which is GL ES 3.0 less two things the drawing uses: a fence
/// cannot be waited on with a timeout (its longest is 0), and a buffer cannot be mapped unsynchronised.
#if defined(__EMSCRIPTEN__)
constexpr bool IS_WEBGL = true;
#else
constexpr bool IS_WEBGL = false;
#endif

class FrameFences;

/// Compiles VERTEX and FRAGMENT (GLSL ES 3.00 sources) and links them into PROGRAM (left 0 on a
/// SHADER failure, whose error names NAME, the stage and the compiler's log).
[[nodiscard]] ClientResult make_program(const char* name, const char* vertex, const char* fragment, GLuint& program);

/// Points COLUMNS vec4 instance attributes, from FIRST_LOCATION on, at the instance FIRST_INSTANCE of
/// the bound array buffer (records of STRIDE bytes). ES 3.0 has no base instance, so a draw of a later
/// run of instances starts its attributes there instead.
void point_instance_columns(GLuint first_location, GLuint columns, GLsizei stride, size_t first_instance);

/// Buffers for data written again every frame: one per frame that may be in flight plus the one being
/// written, picked by the frame number, so a write never touches storage the GL may still read and
/// never orphans it (no new storage per frame). Each grows (never shrinks) to its largest upload.
class StreamBuffer {
  public:
    static constexpr size_t RING_SIZE = FRAMES_IN_FLIGHT + 1;

    StreamBuffer() = default;
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    /// Makes the GL buffers for TARGET (GL_ARRAY_BUFFER and the like); FENCES (which must outlive this)
    /// tells which frame is being drawn.
    void create(GLenum target, const FrameFences& fences);
    /// Writes BYTES bytes at DATA into this frame's buffer and leaves it bound. Uploading again in the
    /// same frame is correct but waits for the frame's earlier draws (one upload a frame is the plan).
    void upload(const void* data, size_t bytes);
    /// This frame's buffer (the one the last upload wrote, when it was this frame).
    [[nodiscard]] GLuint id() const;

  private:
    [[nodiscard]] size_t slot() const;

    std::array<GLuint, RING_SIZE> m_buffers{};
    std::array<size_t, RING_SIZE> m_capacities{};
    GLenum m_target = GL_ARRAY_BUFFER;
    const FrameFences* m_fences = nullptr;
    uint64_t m_written_frame = UINT64_MAX; ///< the frame of the last write
};

} // namespace engine::client_internal
