#include "arena/Building_Pieces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

using engine::Color;
using engine::Vec3;

constexpr Vec3 X{1, 0, 0};
constexpr Vec3 Y{0, 1, 0};
constexpr Vec3 Z{0, 0, 1};
constexpr float PI = 3.14159265f;
constexpr float RAISE = 0.015f; // how far a window or marking stands off its surface

/// Collects flat-shaded triangles, each turned to face the way it is meant to.
class Piece {
  public:
    explicit Piece(std::string name) { m_mesh.name = std::move(name); }

    /// A triangle whose face points along FACING (roughly).
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 facing, Color colour) {
        Vec3 normal = (b - a).cross(c - a);
        if (normal.length() < 1e-9f) {
            return;
        }
        if (normal.dot(facing) < 0.0f) {
            std::swap(b, c);
            normal = normal * -1.0f;
        }
        const Vec3 unit = normal.normalized();
        for (const Vec3& corner : {a, b, c}) {
            m_mesh.indices.push_back(static_cast<uint32_t>(m_mesh.positions.size()));
            m_mesh.positions.push_back(corner);
            m_mesh.normals.push_back(unit);
            m_mesh.colors.push_back(colour);
        }
    }
    /// A rectangle about CENTRE spanning ±HALF_A and ±HALF_B, facing FACING.
    void quad(Vec3 centre, Vec3 half_a, Vec3 half_b, Vec3 facing, Color colour) {
        const Vec3 p0 = centre - half_a - half_b;
        const Vec3 p1 = centre + half_a - half_b;
        const Vec3 p2 = centre + half_a + half_b;
        const Vec3 p3 = centre - half_a + half_b;
        triangle(p0, p1, p2, facing, colour);
        triangle(p0, p2, p3, facing, colour);
    }
    /// The box from LOW to HIGH; its bottom face only when asked (nothing looks at the underside).
    void box(Vec3 low, Vec3 high, Color colour, bool bottom = false) {
        const Vec3 c = (low + high) * 0.5f;
        const Vec3 h = (high - low) * 0.5f;
        quad(c + X * h.x, Y * h.y, Z * h.z, X, colour);
        quad(c - X * h.x, Y * h.y, Z * h.z, X * -1.0f, colour);
        quad(c + Z * h.z, X * h.x, Y * h.y, Z, colour);
        quad(c - Z * h.z, X * h.x, Y * h.y, Z * -1.0f, colour);
        quad(c + Y * h.y, X * h.x, Z * h.z, Y, colour);
        if (bottom) {
            quad(c - Y * h.y, X * h.x, Z * h.z, Y * -1.0f, colour);
        }
    }
    engine::Mesh finish() {
        Vec3 low = m_mesh.positions.empty() ? Vec3{} : m_mesh.positions.front();
        Vec3 high = low;
        for (const Vec3& p : m_mesh.positions) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        m_mesh.bounds = {low, high};
        return std::move(m_mesh);
    }

  private:
    engine::Mesh m_mesh;
};

/// One wall of a storey: its outward normal, the axis along it, its half length and its distance out.
struct Wall {
    Vec3 normal;
    Vec3 along;
    float half_length;
    float out;
};

/// The front (+x), the two sides and the back. The back has windows too: for the first seconds of a round
/// the second building of each pair shows it to the street, until the tile map turns the storeys about.
std::array<Wall, 4> walls_of(const Storey_Style& s) {
    return {Wall{X, Z, s.depth * 0.5f, s.width * 0.5f}, Wall{Z, X, s.width * 0.5f, s.depth * 0.5f},
            Wall{Z * -1.0f, X, s.width * 0.5f, s.depth * 0.5f}, Wall{X * -1.0f, Z, s.depth * 0.5f, s.width * 0.5f}};
}

/// A framed window of WIDTH × HEIGHT centred at AT along the wall, at height Y_CENTRE.
void window(Piece& piece, const Wall& wall, float at, float y_centre, float width, float height,
            const Storey_Style& s) {
    const Vec3 centre = wall.normal * wall.out + wall.along * at + Y * y_centre;
    piece.quad(centre + wall.normal * RAISE, wall.along * (width * 0.5f + 0.12f), Y * (height * 0.5f + 0.12f),
               wall.normal, s.frame);
    piece.quad(centre + wall.normal * (RAISE * 2), wall.along * (width * 0.5f), Y * (height * 0.5f), wall.normal,
               s.glass);
}

/// COUNT windows spread evenly along a wall.
void window_row(Piece& piece, const Wall& wall, int count, float y_centre, float width, float height,
                const Storey_Style& s) {
    for (int k = 0; k < count; ++k) {
        const float at =
            -wall.half_length + (2.0f * wall.half_length) * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
        window(piece, wall, at, y_centre, width, height, s);
    }
}

int windows_along(const Wall& wall, float spacing) {
    return std::max(1, static_cast<int>(2.0f * wall.half_length / spacing));
}

/// The band of trim that closes a storey at the top.
void ledge(Piece& piece, const Storey_Style& s, float height, float thickness, float overhang) {
    piece.box({-s.width * 0.5f - overhang, height - thickness, -s.depth * 0.5f - overhang},
              {s.width * 0.5f + overhang, height, s.depth * 0.5f + overhang}, s.trim);
}

/// Horizontal board lines over the seen walls (the wood style).
void boards(Piece& piece, const Storey_Style& s, float from, float to) {
    for (float y = from + 0.45f; y < to - 0.2f; y += 0.45f) {
        for (const Wall& wall : walls_of(s)) {
            piece.quad(wall.normal * (wall.out + RAISE * 0.5f) + Y * y, wall.along * wall.half_length, Y * 0.025f,
                       wall.normal, s.trim);
        }
    }
}

/// Pilasters at the four corners (the brick style).
void corners(Piece& piece, const Storey_Style& s, float height) {
    const float hw = s.width * 0.5f;
    const float hd = s.depth * 0.5f;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sz : {-1.0f, 1.0f}) {
            const Vec3 c{sx * hw, 0, sz * hd};
            piece.box(c + Vec3{-0.2f, 0, -0.2f}, c + Vec3{0.2f, height, 0.2f}, s.trim);
        }
    }
}

void ground_floor(Piece& piece, int style_index, const Storey_Style& s, const Storey_Frame& f) {
    const float h = f.ground_height;
    // The paved cell around the building joins its neighbours' into the block's pavement.
    piece.box({-f.cell_x * 0.5f, 0, -f.cell_z * 0.5f}, {f.cell_x * 0.5f, 0.08f, f.cell_z * 0.5f}, f.pavement);
    piece.box({-s.width * 0.5f, 0, -s.depth * 0.5f}, {s.width * 0.5f, h, s.depth * 0.5f}, s.wall);
    const auto seen = walls_of(s);
    const Wall& front = seen[0];
    const float door_at = style_index == 5 ? 0.0f : -front.half_length * 0.45f;
    // Door: frame, leaf.
    const Vec3 door = front.normal * front.out + front.along * door_at + Y * 1.15f;
    piece.quad(door + front.normal * RAISE, front.along * 0.7f, Y * 1.15f, X, s.frame);
    piece.quad(door + front.normal * (RAISE * 2), front.along * 0.55f, Y * 1.05f, X, s.door);
    if (style_index == 5) {
        // A glass lobby either side of the door.
        for (const float side : {-1.0f, 1.0f}) {
            window(piece, front, side * front.half_length * 0.55f, 1.5f, front.half_length * 0.6f, 2.2f, s);
        }
    } else {
        window(piece, front, front.half_length * 0.35f, 1.45f, front.half_length * 0.85f, 1.6f, s);
    }
    for (size_t k = 1; k < seen.size(); ++k) {
        window_row(piece, seen[k], windows_along(seen[k], 2.4f), 1.6f, 1.0f, 1.2f, s);
    }
    if (style_index == 3) {
        boards(piece, s, 0.0f, h);
    }
    if (style_index == 4) {
        corners(piece, s, h);
    }
    // An awning over the front (a canopy on the thin tower), then the band that closes the floor.
    const float reach = style_index == 5 ? 1.0f : 0.8f;
    piece.box({s.width * 0.5f, 2.45f, -front.half_length * 0.85f},
              {s.width * 0.5f + reach, 2.65f, front.half_length * 0.85f}, s.accent, true);
    ledge(piece, s, h, 0.22f, 0.08f);
}

void middle_storey(Piece& piece, Storey_Kind kind, int style_index, const Storey_Style& s, const Storey_Frame& f) {
    const float h = f.middle_height;
    piece.box({-s.width * 0.5f, 0, -s.depth * 0.5f}, {s.width * 0.5f, h, s.depth * 0.5f}, s.wall);
    const bool second = kind == Storey_Kind::MIDDLE_2;
    for (const Wall& wall : walls_of(s)) {
        if (style_index == 5) {
            // The thin tower: tall glass bands between slim mullions.
            const int bands = windows_along(wall, second ? 1.1f : 1.6f);
            window_row(piece, wall, bands, h * 0.5f, 2.0f * wall.half_length / static_cast<float>(bands) - 0.35f,
                       h - 0.55f, s);
            continue;
        }
        const int count = windows_along(wall, second ? 1.5f : 1.9f);
        window_row(piece, wall, count, h * 0.52f, second ? 0.8f : 1.0f, second ? 1.5f : 1.3f, s);
        if (style_index == 3 && second) {
            // Shutters beside each window.
            for (int k = 0; k < count; ++k) {
                const float at = -wall.half_length +
                                 2.0f * wall.half_length * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
                for (const float side : {-1.0f, 1.0f}) {
                    piece.quad(wall.normal * (wall.out + RAISE) + wall.along * (at + side * 0.68f) + Y * (h * 0.52f),
                               wall.along * 0.2f, Y * 0.8f, wall.normal, s.accent);
                }
            }
        }
    }
    if (style_index == 3) {
        boards(piece, s, 0.0f, h);
    }
    if (style_index == 4) {
        corners(piece, s, h);
        // Sills under the front windows.
        const Wall front = walls_of(s)[0];
        const int count = windows_along(front, second ? 1.5f : 1.9f);
        for (int k = 0; k < count; ++k) {
            const float at = -front.half_length +
                             2.0f * front.half_length * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
            piece.box({s.width * 0.5f, h * 0.52f - 0.95f, at - 0.6f},
                      {s.width * 0.5f + 0.18f, h * 0.52f - 0.8f, at + 0.6f}, s.trim);
        }
    }
    if (second && style_index < 3) {
        // A balcony along the front: its floor and railing.
        piece.box({s.width * 0.5f, 0.1f, -s.depth * 0.3f}, {s.width * 0.5f + 0.7f, 0.25f, s.depth * 0.3f}, s.trim,
                  true);
        piece.box({s.width * 0.5f + 0.62f, 0.25f, -s.depth * 0.3f}, {s.width * 0.5f + 0.7f, 1.05f, s.depth * 0.3f},
                  s.accent);
    }
    ledge(piece, s, h, second ? 0.25f : 0.16f, second ? 0.12f : 0.06f);
}

void roof(Piece& piece, int shape, const Storey_Style& s) {
    const float hw = s.width * 0.5f + 0.25f;
    const float hd = s.depth * 0.5f + 0.25f;
    // Flat roofs show their slab in the roof's colour; pitched ones sit on a slab of trim.
    const bool flat_top = shape == 0 || shape == 2;
    piece.box({-hw, 0, -hd}, {hw, 0.25f, hd}, flat_top ? s.wall : s.trim, true);
    const float top = 0.25f;
    switch (shape) {
    case 0: // flat, with a parapet and an air-conditioning unit
        piece.box({-hw, top, -hd}, {hw, top + 0.35f, -hd + 0.2f}, s.trim);
        piece.box({-hw, top, hd - 0.2f}, {hw, top + 0.35f, hd}, s.trim);
        piece.box({-0.9f, top, -0.6f}, {0.4f, top + 0.7f, 0.5f}, s.accent);
        break;
    case 1: { // a gable, the ridge along z
        const float ridge = top + 1.7f;
        const Vec3 a{-hw, top, -hd}, b{hw, top, -hd}, c{hw, top, hd}, d{-hw, top, hd};
        const Vec3 r0{0, ridge, -hd}, r1{0, ridge, hd};
        piece.triangle(b, c, r1, {1, 1, 0}, s.wall);
        piece.triangle(b, r1, r0, {1, 1, 0}, s.wall);
        piece.triangle(a, d, r1, {-1, 1, 0}, s.wall);
        piece.triangle(a, r1, r0, {-1, 1, 0}, s.wall);
        piece.triangle(a, b, r0, Z * -1.0f, s.accent);
        piece.triangle(d, c, r1, Z, s.accent);
        break;
    }
    case 2: // flat, with a water tank and the stair hut
        piece.box({-hw + 0.6f, top, -hd + 0.6f}, {-hw + 2.0f, top + 1.1f, -hd + 2.0f}, s.trim);
        piece.box({0.4f, top + 0.5f, 0.3f}, {1.6f, top + 1.9f, 1.5f}, s.accent);
        break;
    case 3: { // a hipped roof
        const Vec3 apex{0, top + 1.5f, 0};
        const Vec3 a{-hw, top, -hd}, b{hw, top, -hd}, c{hw, top, hd}, d{-hw, top, hd};
        piece.triangle(a, b, apex, {0, 1, -1}, s.wall);
        piece.triangle(b, c, apex, {1, 1, 0}, s.wall);
        piece.triangle(c, d, apex, {0, 1, 1}, s.wall);
        piece.triangle(d, a, apex, {-1, 1, 0}, s.wall);
        break;
    }
    case 4: // a roof garden
        piece.box({-hw + 0.35f, top, -hd + 0.35f}, {hw - 0.35f, top + 0.3f, hd - 0.35f}, s.wall);
        piece.box({-1.6f, top + 0.3f, -1.5f}, {-0.5f, top + 1.1f, -0.4f}, s.accent);
        piece.box({0.5f, top + 0.3f, 0.6f}, {1.5f, top + 0.9f, 1.6f}, s.accent);
        break;
    default: // the thin tower's crown: a setback and its plant room (a thin mast read as a stray rod from above)
        piece.box({-hw + 0.6f, top, -hd + 0.6f}, {hw - 0.6f, top + 0.9f, hd - 0.6f}, s.wall);
        piece.box({-0.45f, top + 0.9f, -0.45f}, {0.45f, top + 1.5f, 0.45f}, s.accent);
        break;
    }
}

} // namespace

engine::Mesh Make_Storey_Mesh(std::string name, Storey_Kind kind, int style_index, const Storey_Style& style,
                              const Storey_Frame& frame) {
    Piece piece(std::move(name));
    switch (kind) {
    case Storey_Kind::GROUND:
        ground_floor(piece, style_index, style, frame);
        break;
    case Storey_Kind::MIDDLE_1:
    case Storey_Kind::MIDDLE_2:
        middle_storey(piece, kind, style_index, style, frame);
        break;
    case Storey_Kind::ROOF:
        roof(piece, style_index, style);
        break;
    }
    return piece.finish();
}

engine::Mesh Make_Road_Mesh(std::string name, float length, const Street_Look& look) {
    Piece piece(std::move(name));
    const float half = look.width * 0.5f;
    piece.quad({0, 0.01f, 0}, X * (length * 0.5f), Z * half, Y, look.asphalt);
    piece.quad({0, 0.01f + RAISE, 0}, X * (length * 0.25f), Z * 0.14f, Y, look.marking); // the centre dash
    for (const float side : {-1.0f, 1.0f}) {
        piece.quad({0, 0.01f + RAISE, side * (half - 0.7f)}, X * (length * 0.5f), Z * 0.09f, Y, look.marking);
    }
    return piece.finish();
}

engine::Mesh Make_Cross_Road_Mesh(std::string name, const Street_Look& look) {
    Piece piece(std::move(name));
    const float half = look.width * 0.5f;
    piece.quad({0, 0.01f, 0}, X * half, Z * half, Y, look.asphalt);
    // Zebra crossings on the four sides: stripes across the walking direction.
    constexpr int STRIPES = 7;
    const float span = look.width - 2.6f;
    for (int k = 0; k < STRIPES; ++k) {
        const float at = -span * 0.5f + span * (static_cast<float>(k) + 0.5f) / STRIPES;
        for (const float side : {-1.0f, 1.0f}) {
            piece.quad({side * (half - 1.3f), 0.01f + RAISE, at}, X * 0.9f, Z * 0.28f, Y, look.marking);
            piece.quad({at, 0.01f + RAISE, side * (half - 1.3f)}, X * 0.28f, Z * 0.9f, Y, look.marking);
        }
    }
    return piece.finish();
}

engine::Mesh Make_Corner_Road_Mesh(std::string name, const Street_Look& look) {
    Piece piece(std::move(name));
    const float half = look.width * 0.5f;
    piece.quad({0, 0.01f, 0}, X * half, Z * half, Y, look.asphalt);
    // The outer corner is paved round: a fan from the corner over a quarter circle.
    const float radius = half * 0.75f;
    const Vec3 centre{half - radius, 0.08f, half - radius};
    const Vec3 corner{half, 0.08f, half};
    constexpr int STEPS = 8;
    for (int k = 0; k < STEPS; ++k) {
        const float a0 = 0.5f * PI * static_cast<float>(k) / STEPS;
        const float a1 = 0.5f * PI * static_cast<float>(k + 1) / STEPS;
        const Vec3 p0 = centre + Vec3{std::cos(a0), 0, std::sin(a0)} * radius;
        const Vec3 p1 = centre + Vec3{std::cos(a1), 0, std::sin(a1)} * radius;
        piece.triangle(corner, p0, p1, Y, look.pavement);
        const Vec3 line0 = centre + Vec3{std::cos(a0), 0, std::sin(a0)} * (radius - 0.9f);
        const Vec3 line1 = centre + Vec3{std::cos(a1), 0, std::sin(a1)} * (radius - 0.9f);
        const Vec3 in0 = centre + Vec3{std::cos(a0), 0, std::sin(a0)} * (radius - 1.08f);
        const Vec3 in1 = centre + Vec3{std::cos(a1), 0, std::sin(a1)} * (radius - 1.08f);
        const Vec3 lift{0, 0.01f + RAISE - 0.08f, 0};
        piece.triangle(line0 + lift, line1 + lift, in1 + lift, Y, look.marking);
        piece.triangle(line0 + lift, in1 + lift, in0 + lift, Y, look.marking);
    }
    return piece.finish();
}

engine::Mesh Make_Tree_Mesh(std::string name, float height, engine::Color trunk, engine::Color leaves) {
    Piece piece(std::move(name));
    const float trunk_top = height * 0.35f;
    piece.box({-0.18f, 0, -0.18f}, {0.18f, trunk_top, 0.18f}, trunk);
    // Two tiers of an eight-sided cone, the upper one smaller and a shade lighter.
    constexpr int SIDES = 8;
    const float tiers[2][3] = {{trunk_top * 0.8f, height * 0.75f, height * 0.3f},
                               {height * 0.55f, height, height * 0.2f}};
    for (int tier = 0; tier < 2; ++tier) {
        const float base = tiers[tier][0];
        const float apex_y = tiers[tier][1];
        const float radius = tiers[tier][2];
        const Color colour = tier == 0 ? leaves : lerp(leaves, Color::white(), 0.12f);
        const Vec3 apex{0, apex_y, 0};
        for (int k = 0; k < SIDES; ++k) {
            const float a0 = 2.0f * PI * static_cast<float>(k) / SIDES;
            const float a1 = 2.0f * PI * static_cast<float>(k + 1) / SIDES;
            const Vec3 p0{std::cos(a0) * radius, base, std::sin(a0) * radius};
            const Vec3 p1{std::cos(a1) * radius, base, std::sin(a1) * radius};
            const Vec3 out = (p0 + p1) * 0.5f - Vec3{0, base, 0};
            piece.triangle(p0, p1, apex, out + Y * radius, colour);
            piece.triangle(p0, p1, Vec3{0, base, 0}, Y * -1.0f, colour);
        }
    }
    return piece.finish();
}
