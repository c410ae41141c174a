/*
 * Queues screen quads in a vector and later draws them all as instances of one unit square.
 * Adding, dropping and clearing touch only that vector, so GL work is left to `create`, `draw` and
 * the destructor. `create` builds a program per kind and a vertex array with the corners at
 * location 0 and the instance columns at 1 to 5, and `draw` then streams the vector and walks it
 * run by run. The quads stay queued after `draw` until the caller clears them.
 */
#include "platform/client/internal/QuadBatch.h"

#include "platform/client/internal/Shaders.h"

#include <algorithm>
#include <cstddef>

namespace engine::client_internal {

namespace {
void set_color(float (&out)[4], Color color) {
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

/// The kind of QUAD as a shader index; an unknown kind draws as a rectangle, as the one shader for all did.
size_t kind_of(const QuadInstance& quad) {
    // The kind travels as a float, so it is rounded rather than cut: 0.99 becomes 1.49 and then 1.
    // The result indexes `m_programs`, so it must stay in range.
    const int kind = int(quad.params[0] + 0.5f);
    return kind == int(QUAD_RING) || kind == int(QUAD_GLYPH) ? size_t(kind) : size_t(QUAD_ROUNDED_RECT);
}
} // namespace

QuadBatch::~QuadBatch() {
    for (GLuint program : m_programs) {
        if (program != 0) {
            glDeleteProgram(program);
        }
    }
    // `create` makes the corner buffer right after the vertex array with no return between, so one
    // test covers both.
    if (m_vao != 0) {
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_corners);
    }
}

ClientResult QuadBatch::create(const FrameFences& fences) {
    for (int kind = 0; kind < QUAD_KIND_COUNT; ++kind) {
        GLuint& program = m_programs[size_t(kind)];
        const std::string fragment = quad_fragment_shader(kind);
        if (ClientResult made = make_program("interface", QUAD_VERTEX_SHADER, fragment.c_str(), program); !made.ok()) {
            return made;
        }
        m_screen_uniforms[size_t(kind)] = glGetUniformLocation(program, "u_screen");
        // `glUniform1i` writes to the program in use, so the program is bound first. The sampler
        // unit is stored in the program, so `draw` need not set it again.
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_atlas"), 0);
    }

    static constexpr float CORNERS[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_corners);
    glBindBuffer(GL_ARRAY_BUFFER, m_corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(CORNERS), CORNERS, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    m_instances.create(GL_ARRAY_BUFFER, fences);
    // Enabling and the divisor are vertex array state and are set once; only the pointers change
    // per draw.
    for (GLuint column = 0; column < 5; ++column) {
        glEnableVertexAttribArray(1 + column);
        glVertexAttribDivisor(1 + column, 1);
    }
    glBindVertexArray(0);
    return {};
}

void QuadBatch::add_rect(float x0, float y0, float x1, float y1, Color color, float radius, float depth) {
    QuadInstance quad;
    quad.rect[0] = x0;
    quad.rect[1] = y0;
    quad.rect[2] = x1;
    quad.rect[3] = y1;
    set_color(quad.color, color);
    quad.params[0] = QUAD_ROUNDED_RECT;
    quad.params[1] = radius;
    quad.params[3] = depth;
    m_quads.push_back(quad);
}

void QuadBatch::add_ring(float centre_x, float centre_y, float radius, float thickness, Color color) {
    QuadInstance quad;
    quad.rect[0] = centre_x - radius;
    quad.rect[1] = centre_y - radius;
    quad.rect[2] = centre_x + radius;
    quad.rect[3] = centre_y + radius;
    set_color(quad.color, color);
    quad.params[0] = QUAD_RING;
    quad.params[1] = thickness;
    m_quads.push_back(quad);
}

void QuadBatch::drop(size_t first, float width, float height) {
    const auto outside = [width, height](const QuadInstance& quad) {
        // Corners may come in either order, hence the min and max. A quad that only touches an
        // edge counts as outside.
        return std::max(quad.rect[0], quad.rect[2]) <= 0.0f || std::min(quad.rect[0], quad.rect[2]) >= width ||
               std::max(quad.rect[1], quad.rect[3]) <= 0.0f || std::min(quad.rect[1], quad.rect[3]) >= height;
    };
    // FIRST counts the unfiltered quads, so the prefix goes before the filter shifts them. The
    // clamp lets FIRST exceed the size: 10 of 4 removes 4.
    m_quads.erase(m_quads.begin(), m_quads.begin() + std::ptrdiff_t(std::min(first, m_quads.size())));
    std::erase_if(m_quads, outside);
}

int QuadBatch::draw(int screen_width, int screen_height, GLuint atlas) {
    if (m_quads.empty() || m_programs[0] == 0) {
        return 0;
    }
    for (size_t kind = 0; kind < m_programs.size(); ++kind) {
        glUseProgram(m_programs[kind]);
        glUniform2f(m_screen_uniforms[kind], float(screen_width), float(screen_height));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBindVertexArray(m_vao);
    // Each frame streams into another buffer of the ring, so the instance attributes point at it anew.
    m_instances.upload(m_quads.data(), m_quads.size() * sizeof(QuadInstance));
    int draws = 0;
    // Kinds rect, rect, glyph, rect give three draws: [0, 2), [2, 3) and [3, 4).
    for (size_t first = 0; first < m_quads.size();) {
        const size_t kind = kind_of(m_quads[first]);
        size_t end = first + 1;
        while (end < m_quads.size() && kind_of(m_quads[end]) == kind) {
            ++end;
        }
        glUseProgram(m_programs[kind]);
        point_instance_columns(1, 5, sizeof(QuadInstance), first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(end - first));
        ++draws;
        first = end;
    }
    glBindVertexArray(0);
    return draws;
}

} // namespace engine::client_internal
