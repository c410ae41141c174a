#pragma once
// The client's GLSL ES 3.00 sources: the lit scene (flat colours, instanced, parted characters with
// limb swing), the blob shadows, and the screen quads (rectangles, rounded shapes, rings and
// distance-field glyphs) that the interface and the world labels are made of.
//
// Attribute locations are fixed here and used by the buffers that feed them (Renderer.cpp,
// QuadBatch.cpp). Nothing here calls GL.

#include <string>

namespace engine::client_internal {

/// Vertex and fragment source of the lit mesh shader.
extern const char* const SCENE_VERTEX_SHADER;
extern const char* const SCENE_FRAGMENT_SHADER;
/// Vertex and fragment source of the blob shadow shader.
extern const char* const SHADOW_VERTEX_SHADER;
extern const char* const SHADOW_FRAGMENT_SHADER;
/// Vertex source of the screen quad shader.
extern const char* const QUAD_VERTEX_SHADER;

/// Quad kinds the quad shader knows (QuadInstance::params.x).
constexpr float QUAD_ROUNDED_RECT = 0.0f; ///< params.y: corner radius in pixels (0: sharp)
constexpr float QUAD_RING = 1.0f;         ///< params.y: ring thickness in pixels
constexpr float QUAD_GLYPH = 2.0f;        ///< params.z: outline edge in distance units (0.5: none)
constexpr int QUAD_KIND_COUNT = 3;

/// Fragment source of the screen quad shader for quads of KIND (0 to QUAD_KIND_COUNT - 1) only.
[[nodiscard]] std::string quad_fragment_shader(int kind);

} // namespace engine::client_internal
