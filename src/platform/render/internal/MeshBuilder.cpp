/*
 * Builds flat-lit meshes from triangles. The box, lathe and icosphere methods all reduce their
 * shape to calls of add_triangle, which settles winding and normal from a point inside the shape,
 * so their corner tables need no particular winding. Parts are opened and closed around those
 * calls and record the index range made in between. finish comes last, because it closes an open
 * part, measures the bounds, numbers the mesh and moves it out of the builder.
 */
#include "platform/render/internal/MeshBuilder.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace engine::render_internal {

uint32_t next_mesh_id() {
    static uint32_t counter = 0;
    return ++counter;
}

MeshBuilder::MeshBuilder(std::string name) {
    m_mesh.name = std::move(name);
}

// INSIDE is a point behind the triangle's surface. The three corners are appended as new vertices,
// never shared with a neighbour, since each carries this face's normal; the indices therefore
// simply count up.
void MeshBuilder::add_triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    Vec3 normal = (b - a).cross(c - a);
    // The cross product is twice the triangle's area long, so this drops slivers below an area of
    // about 5e-8, which have no dependable normal to normalise.
    if (normal.length_squared() < 1e-14f) {
        return;
    }
    const Vec3 centroid = (a + b + c) / 3.0f;
    // The normal points towards INSIDE, so the corners go the other way round. Exchanging b and c
    // negates the cross product, which is why the normal is negated with them.
    if (normal.dot(centroid - inside) < 0.0f) {
        std::swap(b, c);
        normal = -normal;
    }
    normal = normal.normalized();
    for (Vec3 corner : {a, b, c}) {
        m_mesh.indices.push_back(uint32_t(m_mesh.positions.size()));
        m_mesh.positions.push_back(corner);
        m_mesh.normals.push_back(normal);
    }
    // vertex_parts must stay as long as positions, so once a part exists each triangle adds three
    // entries with the newest part's number.
    if (!m_mesh.parts.empty()) {
        const auto part = uint8_t(m_mesh.parts.size() - 1);
        m_mesh.vertex_parts.insert(m_mesh.vertex_parts.end(), 3, part);
    }
    if (!m_mesh.colors.empty()) {
        m_mesh.colors.insert(m_mesh.colors.end(), 3, m_tint);
    }
}

void MeshBuilder::set_tint(Color tint) {
    if (m_mesh.colors.empty() && tint != Color::white()) {
        // Tints start now: the triangles made so far keep their material's colour.
        m_mesh.colors.assign(m_mesh.positions.size(), Color::white());
    }
    m_tint = tint;
}

void MeshBuilder::add_box(Vec3 centre, Vec3 size, Quat rotation) {
    const Vec3 h = size * 0.5f;
    std::array<Vec3, 8> corner;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sign on each axis: 1 for x, 2 for y, 4 for z. Corner 5 (binary
        // 101) is at +x, −y, +z.
        const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corner[size_t(i)] = centre + rotation.rotate(local);
    }
    // Each face as four corner numbers going round it.
    constexpr int FACES[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    // Each face is cut along the diagonal from its first to its third corner; going round the face
    // in order keeps the two triangles from overlapping.
    for (const auto& face : FACES) {
        add_triangle(corner[size_t(face[0])], corner[size_t(face[1])], corner[size_t(face[2])], centre);
        add_triangle(corner[size_t(face[0])], corner[size_t(face[2])], corner[size_t(face[3])], centre);
    }
}

// Sweeps the profile around the y axis, then scales, rotates and moves each point to BASE. Normals
// are taken from the placed points, so an uneven scale still gives correct ones.
void MeshBuilder::add_lathe(Vec3 base, std::span<const ProfilePoint> profile, int segments, const LatheShape& shape) {
    if (profile.size() < 2 || segments < 3) {
        return;
    }
    const auto placed = [&](Vec3 local) { return base + shape.rotation.rotate(local.scaled(shape.scale)); };
    // Half a step of turn puts flat sides where corners would be: with 4 segments the corners
    // start at 45°, so the sides face along x and z.
    const float first_angle = shape.half_segment ? PI / float(segments) : 0.0f;
    // Halfway between the end heights on the axis. Faces are turned away from this one point, so
    // the profile must describe a shape whose whole surface faces away from it.
    const float middle = (profile.front().height + profile.back().height) * 0.5f;
    const Vec3 inside = placed({0, middle, 0});
    auto point = [&](const ProfilePoint& p, int segment) {
        // The modulo makes the last segment end on the very same position as segment 0, so the
        // seam closes without a rounding gap.
        const float angle = first_angle + 2.0f * PI * float(segment % segments) / float(segments);
        return placed({p.radius * std::cos(angle), p.height, p.radius * std::sin(angle)});
    };
    for (size_t ring = 0; ring + 1 < profile.size(); ++ring) {
        const ProfilePoint& low = profile[ring];
        const ProfilePoint& high = profile[ring + 1];
        for (int s = 0; s < segments; ++s) {
            // Each quad between two rings is two triangles. Where a ring has radius 0 its points
            // coincide, so the triangle with two corners on that ring is left out and the other
            // forms the tip.
            if (low.radius > 0.0f) {
                add_triangle(point(low, s), point(low, s + 1), point(high, s + 1), inside);
            }
            if (high.radius > 0.0f) {
                add_triangle(point(low, s), point(high, s + 1), point(high, s), inside);
            }
        }
    }
    // Flat caps as fans of SEGMENTS − 2 triangles from the first corner.
    for (const ProfilePoint* end : {&profile.front(), &profile.back()}) {
        // An end of radius 0 is already closed by the triangles that meet there.
        if (end->radius <= 0.0f) {
            continue;
        }
        for (int s = 1; s + 1 < segments; ++s) {
            add_triangle(point(*end, 0), point(*end, s), point(*end, s + 1), inside);
        }
    }
}

namespace {
struct Face {
    Vec3 a, b, c;
};

// The 12 corners are (±1, ±t, 0) and its rotations among the axes, with t the golden ratio, about
// 1.618. They are normalised to length 1 so that add_icosphere can scale them by the radius.
std::vector<Face> icosahedron() {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const std::array<Vec3, 12> v = {Vec3{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                    {0, -1, -t},    {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    constexpr int F[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::vector<Face> faces;
    for (const auto& f : F) {
        faces.push_back({v[size_t(f[0])].normalized(), v[size_t(f[1])].normalized(), v[size_t(f[2])].normalized()});
    }
    return faces;
}

// Splits each face into three corner triangles and a middle one. Midpoints are pushed out to the
// unit sphere, and neighbouring faces compute the same midpoint for their shared edge, so no
// cracks open.
std::vector<Face> subdivide(const std::vector<Face>& faces) {
    std::vector<Face> finer;
    finer.reserve(faces.size() * 4);
    for (const Face& f : faces) {
        const Vec3 ab = ((f.a + f.b) * 0.5f).normalized();
        const Vec3 bc = ((f.b + f.c) * 0.5f).normalized();
        const Vec3 ca = ((f.c + f.a) * 0.5f).normalized();
        finer.insert(finer.end(), {{f.a, ab, ca}, {ab, f.b, bc}, {ca, bc, f.c}, {ab, bc, ca}});
    }
    return finer;
}
} // namespace

// Each pass multiplies the 20 faces by four, so 2 passes give 320. The count is not limited here;
// zero or less leaves the plain icosahedron.
void MeshBuilder::add_icosphere(Vec3 centre, float radius, int subdivisions) {
    std::vector<Face> faces = icosahedron();
    for (int i = 0; i < subdivisions; ++i) {
        faces = subdivide(faces);
    }
    for (const Face& f : faces) {
        add_triangle(centre + f.a * radius, centre + f.b * radius, centre + f.c * radius, centre);
    }
}

void MeshBuilder::begin_part(std::string part_name, Vec3 pivot, float swing) {
    // Parts cannot nest: starting one closes the part before it, so their index ranges do not
    // overlap.
    if (m_in_part) {
        end_part();
    }
    if (m_mesh.parts.empty()) {
        // Triangles made before the first part keep the vertex numbering aligned, as part 0.
        m_mesh.vertex_parts.assign(m_mesh.positions.size(), 0);
    }
    // The count stays 0 until end_part fills it in. A part begun after 12 triangles starts at
    // index 36; if 12 more follow, its count becomes 36.
    m_mesh.parts.push_back({std::move(part_name), uint32_t(m_mesh.indices.size()), 0, pivot, swing});
    m_in_part = true;
}

// Does nothing when no part is open, which lets finish call it unconditionally.
void MeshBuilder::end_part() {
    if (!m_in_part) {
        return;
    }
    MeshPart& part = m_mesh.parts.back();
    part.index_count = uint32_t(m_mesh.indices.size()) - part.first_index;
    m_in_part = false;
}

Mesh MeshBuilder::finish() {
    end_part();
    constexpr float BIG = std::numeric_limits<float>::max();
    // Starts inside out, so the first position replaces both corners.
    Bounds bounds{{BIG, BIG, BIG}, {-BIG, -BIG, -BIG}};
    for (const Vec3& p : m_mesh.positions) {
        bounds.min = {std::fmin(bounds.min.x, p.x), std::fmin(bounds.min.y, p.y), std::fmin(bounds.min.z, p.z)};
        bounds.max = {std::fmax(bounds.max.x, p.x), std::fmax(bounds.max.y, p.y), std::fmax(bounds.max.z, p.z)};
    }
    // Without positions the inside-out box would remain, so an empty mesh gets the default Bounds
    // instead.
    m_mesh.bounds = m_mesh.positions.empty() ? Bounds{} : bounds;
    m_mesh.id = next_mesh_id();
    // The member's contents move to the caller, so the builder is used up after this.
    return std::move(m_mesh);
}

} // namespace engine::render_internal
