#include "platform/client/internal/Gl.h"

#include "platform/client/internal/FrameFences.h"

#include <cstring>
#include <string>
#include <vector>

namespace engine::client_internal {

namespace {

std::string info_log(GLuint object, bool is_program) {
    GLint length = 0;
    if (is_program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zeroed char, so an object without a log still reads as an empty, terminated
    // string.
    std::vector<char> text(size_t(length > 1 ? length : 1), '\0');
    if (is_program) {
        glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    }
    std::string log(text.data());
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    return log;
}

GLuint compile(GLenum kind, const char* source, const char* name, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string("the ") + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + info_log(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ClientResult make_program(const char* name, const char* vertex, const char* fragment, GLuint& program) {
    program = 0;
    std::string error;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, error);
    if (vs == 0) {
        return {ClientFailure::SHADER, error};
    }
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, error);
    if (fs == 0) {
        // The vertex shader already exists here and would leak if only the error were returned.
        glDeleteShader(vs);
        return {ClientFailure::SHADER, error};
    }
    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vs);
    glAttachShader(linked, fs);
    glLinkProgram(linked);
    // Attached shaders are only marked for deletion; the GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string("the ") + name + " shader program does not link: " + info_log(linked, true);
        glDeleteProgram(linked);
        return {ClientFailure::SHADER, error};
    }
    program = linked;
    return {};
}

StreamBuffer::~StreamBuffer() {
    // The names are generated all at once, so the first one stands for the whole ring; a buffer
    // never created makes no GL call here.
    if (m_buffers[0] != 0) {
        glDeleteBuffers(GLsizei(RING_SIZE), m_buffers.data());
    }
}

void StreamBuffer::create(GLenum target, const FrameFences& fences) {
    m_target = target;
    m_fences = &fences;
    if (m_buffers[0] == 0) {
        glGenBuffers(GLsizei(RING_SIZE), m_buffers.data());
    }
}

size_t StreamBuffer::slot() const {
    return m_fences != nullptr ? size_t(m_fences->frame() % RING_SIZE) : 0;
}

GLuint StreamBuffer::id() const {
    return m_buffers[slot()];
}

void StreamBuffer::upload(const void* data, size_t bytes) {
    const size_t at = slot();
    glBindBuffer(m_target, m_buffers[at]);
    // The fences guarantee the GL is done with this buffer, so it is written in place; only growing
    // makes new storage.
    if (bytes > m_capacities[at]) {
        m_capacities[at] = bytes + bytes / 2;
        glBufferData(m_target, GLsizeiptr(m_capacities[at]), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes == 0 || data == nullptr) {
        return;
    }
    // The first write of a frame is unsynchronised: the fences already guarantee the GL is done with
    // this buffer, and a synchronised write would make a software GL wait for every frame still queued.
    // A second write in the same frame may overwrite what this frame's draws still read: that one waits.
    // WebGL2 maps no buffer unsynchronised (it returns null and logs each time): there every write is a
    // plain glBufferSubData, which the browser orders itself.
    const bool first_this_frame = m_fences != nullptr && m_written_frame != m_fences->frame();
    m_written_frame = m_fences != nullptr ? m_fences->frame() : m_written_frame;
    void* mapped = first_this_frame && !IS_WEBGL
                       ? glMapBufferRange(m_target, 0, GLsizeiptr(bytes),
                                          GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT)
                       : nullptr;
    if (mapped == nullptr) {
        glBufferSubData(m_target, 0, GLsizeiptr(bytes), data);
        return;
    }
    std::memcpy(mapped, data, bytes);
    glUnmapBuffer(m_target);
}

// Starts the attributes at a given instance by byte offset, since GL ES 3.0 has no base-instance
// draw. With a stride of 64, instance 3 and column 2 begin at 192 + 32 = 224. The pointers refer
// to whichever buffer is bound to GL_ARRAY_BUFFER at the call, so bind the instance buffer first.
void point_instance_columns(GLuint first_location, GLuint columns, GLsizei stride, size_t first_instance) {
    const size_t base = first_instance * size_t(stride);
    for (GLuint column = 0; column < columns; ++column) {
        glVertexAttribPointer(first_location + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
    }
}

} // namespace engine::client_internal
