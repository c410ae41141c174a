/*
 * Builds storey and street meshes and judges them by their bounds, triangle count and the area
 * facing a given direction. The area helper works from triangle winding, so a wall or road wound
 * the wrong way counts towards the opposite direction and fails the comparison. Storeys go through
 * the four kinds and six style indices, street pieces through one shared look.
 */
#include "arena/Building_Pieces.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The colours are fixed because the tests only count them; width and depth vary because the
// expected wall areas are worked out from them.
Storey_Style style_of(float width, float depth) {
    Storey_Style style;
    style.wall = {0.9f, 0.6f, 0.4f, 1};
    style.trim = {1, 1, 1, 1};
    style.glass = {0.3f, 0.5f, 0.9f, 1};
    style.frame = {1, 1, 1, 1};
    style.door = {0.4f, 0.2f, 0.1f, 1};
    style.accent = {0.9f, 0.2f, 0.2f, 1};
    style.width = width;
    style.depth = depth;
    return style;
}

/// Sums the area of the triangles that face along AXIS (within 25°), seen from outside.
float area_facing(const engine::Mesh& mesh, engine::Vec3 axis) {
    float area = 0.0f;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const engine::Vec3 a = mesh.positions[mesh.indices[t]];
        const engine::Vec3 b = mesh.positions[mesh.indices[t + 1]];
        const engine::Vec3 c = mesh.positions[mesh.indices[t + 2]];
        // The cross product is twice the triangle's area long and points out of its front by
        // winding order. A degenerate triangle gives length zero and must be skipped before
        // normalizing.
        const engine::Vec3 n = (b - a).cross(c - a);
        if (n.length() > 0 && n.normalized().dot(axis) > 0.9f) {
            area += n.length() * 0.5f;
        }
    }
    return area;
}

} // namespace

TEST(Building_Pieces, EveryStoreyStandsOnItsCellWithinTheTriangleBudget) {
    const Storey_Frame frame{.ground_height = 3.4f,
                             .middle_height = 3.0f,
                             .cell_x = 6.0f,
                             .cell_z = 6.0f,
                             .pavement = {0.8f, 0.8f, 0.8f, 1}};
    for (const Storey_Kind kind :
         {Storey_Kind::GROUND, Storey_Kind::MIDDLE_1, Storey_Kind::MIDDLE_2, Storey_Kind::ROOF}) {
        for (int index = 0; index < 6; ++index) {
            // Index 5 gets the narrower 4.2 width, so its side walls are expected to cover less
            // than those of the other styles.
            const Storey_Style style = style_of(index == 5 ? 4.2f : 5.2f, 5.2f);
            const engine::Mesh mesh = Make_Storey_Mesh("piece", kind, index, style, frame);
            const std::string what =
                "kind " + std::to_string(static_cast<int>(kind)) + " style " + std::to_string(index);
            // A block of 120 buildings of four pieces stays a few tens of thousands of triangles.
            EXPECT_GT(mesh.triangle_count(), 10u) << what;
            EXPECT_LE(mesh.triangle_count(), 400u) << what;
            EXPECT_EQ(mesh.colors.size(), mesh.positions.size()) << what << ": coloured per vertex, one material";
            EXPECT_GE(mesh.bounds.min.y, -1e-4f) << what << " stands on its origin";
            // Within its cell, plus what hangs over the street: an awning, a balcony, a sill.
            EXPECT_GE(mesh.bounds.min.x, -frame.cell_x * 0.5f - 1e-4f) << what;
            // Only +x, the street side, gets an extra unit: with a 6 unit cell the mesh may span
            // -3 to 4 in x but -3 to 3 in z.
            EXPECT_LE(mesh.bounds.max.x, frame.cell_x * 0.5f + 1.0f) << what;
            EXPECT_GE(mesh.bounds.min.z, -frame.cell_z * 0.5f - 1e-4f) << what;
            EXPECT_LE(mesh.bounds.max.z, frame.cell_z * 0.5f + 1e-4f) << what;
            if (kind != Storey_Kind::ROOF) {
                const float height = kind == Storey_Kind::GROUND ? frame.ground_height : frame.middle_height;
                EXPECT_NEAR(mesh.bounds.max.y, height, 1e-3f) << what << ": the next storey sits on it";
                // The walls face out: the front (+x) and the sides carry their faces, windows included.
                EXPECT_GT(area_facing(mesh, {1, 0, 0}), style.depth * height * 0.99f) << what;
                EXPECT_GT(area_facing(mesh, {0, 0, 1}), style.width * height * 0.99f) << what;
                EXPECT_GT(area_facing(mesh, {0, 0, -1}), style.width * height * 0.99f) << what;
                EXPECT_GT(area_facing(mesh, {-1, 0, 0}), style.depth * height * 0.99f) << what;
            }
        }
    }
}

TEST(Building_Pieces, StreetPiecesLieFlatAndFaceUp) {
    const Street_Look look{
        .asphalt = {0.3f, 0.3f, 0.3f, 1}, .marking = {1, 1, 1, 1}, .pavement = {0.8f, 0.8f, 0.8f, 1}, .width = 12.0f};
    const engine::Mesh pieces[] = {Make_Road_Mesh("road", 6.0f, look), Make_Cross_Road_Mesh("cross", look),
                                   Make_Corner_Road_Mesh("corner", look)};
    for (const engine::Mesh& mesh : pieces) {
        // All three pieces must span the same 12 units in z.
        EXPECT_NEAR(mesh.bounds.size().z, look.width, 1e-3f) << mesh.name;
        EXPECT_LT(mesh.bounds.max.y, 0.1f) << mesh.name;
        EXPECT_GE(mesh.bounds.min.y, 0.0f) << mesh.name;
        EXPECT_NEAR(area_facing(mesh, {0, -1, 0}), 0.0f, 1e-3f) << mesh.name << ": nothing faces the ground";
        // The upward area must at least fill the bounding rectangle, 72 square units for the 6 by
        // 12 road; overlapping layers may push it higher, so this is no equality.
        EXPECT_GE(area_facing(mesh, {0, 1, 0}), mesh.bounds.size().x * mesh.bounds.size().z) << mesh.name;
    }
    EXPECT_NEAR(pieces[0].bounds.size().x, 6.0f, 1e-3f);
}
