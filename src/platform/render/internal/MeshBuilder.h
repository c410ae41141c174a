#pragma once
// Assembles flat-shaded meshes from convex pieces: boxes, solids of revolution and subdivided
// icosahedra. Each piece is closed and convex, so every triangle is turned to face away from the
// piece's centre; that keeps the winding rule of Mesh.h without each generator getting it right.
// Call begin_part/end_part around the pieces of a part (a part ends where the next begins), then
// finish() once; the builder is spent afterwards.

#include "platform/render/Mesh.h"

#include <span>
#include <string>

namespace engine::render_internal {

/// A point of a surface of revolution's outline: distance from the axis and height.
struct ProfilePoint {
    float radius = 0.0f;
    float height = 0.0f;
};

/// How a solid of revolution is placed beyond its profile: SCALE stretches it in its own axes (an oval
/// section, a flattened disc), ROTATION then turns it about its base; HALF_SEGMENT starts the corners
/// half a segment round, so that a flat face rather than an edge looks along a chosen axis.
struct LatheShape {
    Vec3 scale{1, 1, 1};
    Quat rotation{};
    bool half_segment = false;
};

class MeshBuilder {
  public:
    explicit MeshBuilder(std::string name);

    /// Adds a triangle facing away from INSIDE; degenerate triangles are dropped.
    void add_triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside);
    /// A box of SIZE centred on CENTRE, turned by ROTATION.
    void add_box(Vec3 centre, Vec3 size, Quat rotation = {});
    /// A solid of revolution about the vertical line through BASE: PROFILE from bottom to top (radius 0 at a
    /// pole), SEGMENTS around, placed as SHAPE says; ends of nonzero radius are capped. It stays convex
    /// when the profile is.
    void add_lathe(Vec3 base, std::span<const ProfilePoint> profile, int segments, const LatheShape& shape = {});
    /// An icosahedron subdivided SUBDIVISIONS times (20 × 4^n triangles) on a sphere.
    void add_icosphere(Vec3 centre, float radius, int subdivisions);
    /// Tints the triangles added from now on (white, the default, leaves the material's colour as it is).
    void set_tint(Color tint);
    /// Starts a named part; later triangles belong to it until end_part.
    void begin_part(std::string part_name, Vec3 pivot = {}, float swing = 0.0f);
    void end_part();
    /// The finished mesh with its bounds and a fresh id.
    [[nodiscard]] Mesh finish();

  private:
    Mesh m_mesh;
    Color m_tint = Color::white();
    bool m_in_part = false;
};

/// A fresh process-unique mesh id.
uint32_t next_mesh_id();

} // namespace engine::render_internal
