#pragma once
// Screen quads drawn in instanced calls: rectangles (sharp or rounded), rings and text glyphs.
//
// Fill a batch with `add` during a frame, in back-to-front order (later quads draw on top), then
// `draw` it once and `clear` it. `draw` makes one draw call per run of quads of one kind, each with
// that kind's shader, so the order holds. Positions are pixels from the bottom-left of the drawing target;
// each quad also carries a depth (normalized device z) so world labels can be hidden behind the scene
// while the interface ignores depth. Glyph quads sample the text atlas bound by the caller. The vector
// keeps its capacity, so a steady interface adds no allocation per frame. Needs a current GL context
// from `create` to destruction.

#include "platform/client/internal/Gl.h"
#include "platform/client/internal/Shaders.h"
#include "platform/render/Color.h"

#include <array>
#include <vector>

namespace engine::client_internal {

/// One quad as the quad shader reads it (five vec4 attributes).
struct QuadInstance {
    float rect[4] = {0, 0, 0, 0}; ///< x0, y0, x1, y1 in pixels
    float uv[4] = {0, 0, 0, 0};   ///< atlas rect for glyphs
    float color[4] = {1, 1, 1, 1};
    float outline[4] = {0, 0, 0, 0};   ///< glyph outline colour (alpha 0: none)
    float params[4] = {0, 0, 0.5f, 0}; ///< kind, size (radius or thickness), outline edge, depth
};

class QuadBatch {
  public:
    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    /// Compiles the quad shaders and makes the buffers (streamed by FENCES' frame); a SHADER failure names it.
    [[nodiscard]] ClientResult create(const FrameFences& fences);
    /// Appends QUAD.
    void add(const QuadInstance& quad) { m_quads.push_back(quad); }
    /// A filled rectangle (RADIUS > 0 rounds its corners) at DEPTH.
    void add_rect(float x0, float y0, float x1, float y1, Color color, float radius = 0.0f, float depth = 0.0f);
    /// A ring filling the square around CENTRE with outer RADIUS and THICKNESS.
    void add_ring(float centre_x, float centre_y, float radius, float thickness, Color color);
    /// Draws every quad for a SCREEN_WIDTH × SCREEN_HEIGHT target with ATLAS bound to unit 0; returns draws made.
    int draw(int screen_width, int screen_height, GLuint atlas);
    void clear() { m_quads.clear(); }
    /// Removes the quads before FIRST and those wholly outside a WIDTH × HEIGHT target, keeping the order.
    void drop(size_t first, float width, float height);
    [[nodiscard]] size_t size() const { return m_quads.size(); }
    [[nodiscard]] const std::vector<QuadInstance>& quads() const { return m_quads; }

  private:
    std::array<GLuint, QUAD_KIND_COUNT> m_programs{}; ///< one per quad kind
    std::array<GLint, QUAD_KIND_COUNT> m_screen_uniforms{-1, -1, -1};
    GLuint m_vao = 0;
    GLuint m_corners = 0;
    StreamBuffer m_instances;
    std::vector<QuadInstance> m_quads;
};

} // namespace engine::client_internal
