#pragma once
// Meshes: triangle lists made in code, low-poly and lit flat, shared by the renderers that draw them.
//
// Every triangle has its own three vertices, all with the triangle's face normal, so the client can
// light each face flat without any smoothing. For each triangle (a, b, c), cross(b − a, c − a) points
// out of the surface; closed shapes are watertight when vertices are welded by position. A mesh may be
// split into named parts (index ranges, e.g. the pieces of a character) whose vertices also carry
// their part number, so the client can colour each part from its own material in one instanced draw
// and swing a limb about its pivot. Meshes are made once (MeshShapes.h, CharacterMesh.h, MeshLibrary)
// and never changed afterwards; share them as std::shared_ptr<const Mesh>.

#include "platform/base/Math.h"
#include "platform/render/Color.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// An axis-aligned box in the mesh's own space.
struct Bounds {
    Vec3 min;
    Vec3 max;

    [[nodiscard]] constexpr Vec3 centre() const { return (min + max) * 0.5f; }
    [[nodiscard]] constexpr Vec3 size() const { return max - min; }
    /// Radius of the sphere about the centre that holds the box.
    [[nodiscard]] float radius() const { return size().length() * 0.5f; }
};

/// One named piece of a mesh: a range of its indices.
struct MeshPart {
    std::string name;
    uint32_t first_index = 0; ///< into Mesh::indices
    uint32_t index_count = 0; ///< three per triangle
    Vec3 pivot;               ///< the point a limb swings about (shoulder, hip), in mesh space
    float swing = 0.0f;       ///< +1 or −1: the side of a swing about the x axis this part takes; 0 stays still
};

struct Mesh {
    std::string name;
    uint32_t id = 0;                   ///< unique per process once built, for stable sorting of draws
    std::vector<Vec3> positions;       ///< mesh space, metres
    std::vector<Vec3> normals;         ///< unit face normals, one per vertex
    std::vector<Color> colors;         ///< per-vertex tint, or empty (white)
    std::vector<uint8_t> vertex_parts; ///< the part number of each vertex, or empty when there are no parts
    std::vector<uint32_t> indices;     ///< three per triangle
    std::vector<MeshPart> parts;       ///< empty for single-piece meshes
    Bounds bounds;

    [[nodiscard]] size_t triangle_count() const { return indices.size() / 3; }
    [[nodiscard]] size_t vertex_count() const { return positions.size(); }
    /// The part called NAME, or null.
    [[nodiscard]] const MeshPart* find_part(std::string_view part_name) const {
        for (const MeshPart& part : parts) {
            if (part.name == part_name) {
                return &part;
            }
        }
        return nullptr;
    }
};

} // namespace engine
