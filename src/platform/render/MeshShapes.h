#pragma once
// The basic shapes, generated in code: box, sphere, capsule, cylinder and plane.
//
// Sizes follow the engine's primitive colliders so a shape and its collider match at the same scale:
// a unit box, a sphere of diameter 1, a capsule and a cylinder 2 tall with radius 0.5 standing on the
// y axis, a 1 × 1 plane facing up; all centred on the origin. Each call builds a new mesh; use
// MeshLibrary to share one copy. Every shape except the plane is closed. Counts stay low-poly: the
// sphere is an icosahedron subdivided once (80 triangles) by default.

#include "platform/render/Mesh.h"

namespace engine {

/// A box of SIZE.
Mesh make_box(Vec3 size = Vec3::one());
/// An icosphere of RADIUS: 20 × 4^SUBDIVISIONS triangles (0 to 3; more is clamped to 3).
Mesh make_sphere(float radius = 0.5f, int subdivisions = 1);
/// A capsule of total HEIGHT (at least 2 × RADIUS) on the y axis; RINGS per end cap, SEGMENTS around.
Mesh make_capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 3);
/// A capped cylinder of HEIGHT on the y axis, SEGMENTS around (at least 3).
Mesh make_cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
/// A single-sided WIDTH × DEPTH square in the xz plane, facing +y (2 triangles).
Mesh make_plane(float width = 1.0f, float depth = 1.0f);

} // namespace engine
