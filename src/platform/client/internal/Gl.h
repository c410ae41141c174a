#pragma once
// The GL ES 3.0 entry points and small helpers the client's drawing code shares: compiling and linking
// shader programs with a readable failure, and a buffer that grows to fit what is streamed into it.
//
// Only the client includes this. Everything here needs a current GL ES 3.0 context (GLSL ES 3.00; no
// desktop-only GL). Programs that fail to compile or link give their info log in the result's error,
// so the caller can stop with one line that names the shader. No exceptions.

#include <GLES3/gl3.h>

#include <cstddef>
#include <string>

namespace engine::client_internal {

/// A linked program, or the reason it could not be made.
struct ProgramResult {
    GLuint program = 0;  ///< 0 when it failed
    std::string error;   ///< names the shader and gives the compiler's log
};

/// Compiles VERTEX and FRAGMENT (GLSL ES 3.00 sources) and links them; NAME appears in the error.
ProgramResult make_program(const char* name, const char* vertex, const char* fragment);

/// A GL buffer for data written again every frame; it grows (never shrinks) to the largest upload.
class StreamBuffer {
  public:
    StreamBuffer() = default;
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    /// Makes the GL buffer for TARGET (GL_ARRAY_BUFFER and the like).
    void create(GLenum target);
    /// Replaces the contents with BYTES bytes at DATA (orphaning the old storage) and leaves it bound.
    void upload(const void* data, size_t bytes);
    [[nodiscard]] GLuint id() const { return m_buffer; }

  private:
    GLuint m_buffer = 0;
    GLenum m_target = GL_ARRAY_BUFFER;
    size_t m_capacity = 0;
};

} // namespace engine::client_internal
