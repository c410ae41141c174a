#include "platform/client/internal/Gl.h"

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

ProgramResult make_program(const char* name, const char* vertex, const char* fragment) {
    ProgramResult result;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, result.error);
    if (vs == 0) {
        return result;
    }
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, result.error);
    if (fs == 0) {
        glDeleteShader(vs);
        return result;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        result.error = std::string("the ") + name + " shader program does not link: " + info_log(program, true);
        glDeleteProgram(program);
        return result;
    }
    result.program = program;
    return result;
}

StreamBuffer::~StreamBuffer() {
    if (m_buffer != 0) {
        glDeleteBuffers(1, &m_buffer);
    }
}

void StreamBuffer::create(GLenum target) {
    m_target = target;
    if (m_buffer == 0) {
        glGenBuffers(1, &m_buffer);
    }
}

void StreamBuffer::upload(const void* data, size_t bytes) {
    glBindBuffer(m_target, m_buffer);
    if (bytes > m_capacity) {
        m_capacity = bytes + bytes / 2;
        glBufferData(m_target, GLsizeiptr(m_capacity), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(m_target, GLsizeiptr(m_capacity), nullptr, GL_STREAM_DRAW); // orphan: no wait on the GPU
    }
    if (bytes > 0) {
        glBufferSubData(m_target, 0, GLsizeiptr(bytes), data);
    }
}

} // namespace engine::client_internal
