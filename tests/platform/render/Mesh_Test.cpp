/*
 * Checks generated meshes by measuring their geometry instead of comparing them with stored vertex
 * data. Welding merges the duplicated corners of flat-shaded triangles, and on the welded ids one
 * helper looks for unpaired edges while another sums the signed volume of each connected piece; a
 * separate test feeds these helpers broken meshes to show that they notice. Character tests cut a
 * mesh into parts with shape_of, then judge limbs, tints and the face by facet centres, normals
 * and bounding boxes. The last test covers how the library shares meshes and refuses a taken name.
 */
#include "platform/base/Log.h"
#include "platform/render/CharacterMesh.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

using engine::CharacterDetail;
using engine::CharacterPart;
using engine::Mesh;
using engine::Vec3;

namespace {
// Vertices are welded by position (to 10 µm) to see the surface the flat-shaded copies describe.
using Point = std::tuple<long, long, long>;
// Rounding to whole steps makes an exact map key out of floats, so 0.5 and 0.500001 both become
// 50000. Details finer than a step would collapse into one point.
Point weld(Vec3 p) {
    return {std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
}

// corner_ids runs parallel to mesh.indices, so three consecutive entries are one triangle. The ids
// are dense, from 0 to point_count - 1, which lets piece_volumes use them as vector indices.
struct Welded {
    std::vector<int> corner_ids; // per index
    int point_count = 0;
};

Welded weld_mesh(const Mesh& mesh) {
    std::map<Point, int> ids;
    Welded welded;
    for (uint32_t index : mesh.indices) {
        // emplace leaves an existing entry alone, so a position seen before keeps its first id and
        // a new one takes the next free number. Vertices that no index refers to get no id.
        auto [found, added] = ids.emplace(weld(mesh.positions[index]), int(ids.size()));
        welded.corner_ids.push_back(found->second);
    }
    welded.point_count = int(ids.size());
    return welded;
}

// Closed and consistently wound: every directed edge appears once and its reverse once.
std::string closure_problem(const Mesh& mesh, const Welded& welded) {
    // Neighbouring triangles with the same winding run along their shared edge in opposite
    // directions, so a sound surface holds both (a, b) and (b, a) once. A missing reverse means a
    // hole, and a count of 2 means a flipped or extra triangle. The first offending edge is
    // reported, and an empty string means none was found.
    std::map<std::pair<int, int>, int> directed;
    for (size_t t = 0; t + 2 < welded.corner_ids.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the triangle: for k = 2 the edge runs from the third corner back
            // to the first.
            ++directed[{welded.corner_ids[t + size_t(k)], welded.corner_ids[t + size_t((k + 1) % 3)]}];
        }
    }
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) {
            return mesh.name + ": edge used " + std::to_string(count) + " times, reverse " +
                   std::to_string(reverse == directed.end() ? 0 : reverse->second);
        }
    }
    return {};
}

// Union-find lookup: a root is its own parent. It shortens the chain as it walks by pointing
// entries at their grandparent, so it writes to the vector even though it only answers a question.
// With 3 -> 2 -> 1 -> 0, looking up 3 repoints it to 1 and returns 0.
int find_root(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i) {
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    }
    return i;
}

// Signed volume of each connected piece: positive when its triangles face outwards.
std::vector<double> piece_volumes(const Mesh& mesh, const Welded& welded) {
    // Each point starts as a piece of its own, and every triangle then joins its three corners.
    // Pieces that merely touch at a welded point therefore count as one.
    std::vector<int> parent(size_t(welded.point_count));
    std::iota(parent.begin(), parent.end(), 0);
    for (size_t t = 0; t + 2 < welded.corner_ids.size(); t += 3) {
        for (int k = 1; k < 3; ++k) {
            // Links root to root. Repointing the corner itself would detach it from the points it
            // was already joined to.
            parent[size_t(find_root(parent, welded.corner_ids[t + size_t(k)]))] =
                find_root(parent, welded.corner_ids[t]);
        }
    }
    // Summed after all the joining is done, because a root may still change while triangles are
    // being merged.
    std::map<int, double> volume;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]];
        const Vec3 b = mesh.positions[mesh.indices[t + 1]];
        const Vec3 c = mesh.positions[mesh.indices[t + 2]];
        // Signed volume of the tetrahedron between the origin and the triangle. Over a closed
        // surface the parts outside cancel, so the origin may lie anywhere. For a centred unit box
        // each of the 12 triangles adds 1/12, giving 1, or -1 when it is inside out.
        volume[find_root(parent, welded.corner_ids[t])] += double(a.dot(b.cross(c))) / 6.0;
    }
    std::vector<double> result;
    for (const auto& [root, v] : volume) {
        result.push_back(v);
    }
    return result;
}

/// One triangle of a part: its centre, its area-weighted outward normal and its tint.
struct Facet {
    Vec3 centre;
    Vec3 area_normal;
    engine::Color tint;
};

/// The triangles of PART, and the box round them.
struct PartShape {
    std::vector<Facet> facets;
    engine::Bounds bounds;
};

PartShape shape_of(const Mesh& mesh, const engine::MeshPart& part) {
    // The box starts inverted so that the first corner sets both ends. A part without triangles
    // would keep this inverted box.
    PartShape shape{{}, {{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}}};
    for (uint32_t k = part.first_index; k + 2 < part.first_index + part.index_count; k += 3) {
        const Vec3 a = mesh.positions[mesh.indices[k]];
        const Vec3 b = mesh.positions[mesh.indices[k + 1]];
        const Vec3 c = mesh.positions[mesh.indices[k + 2]];
        // The first corner stands for the whole triangle, and a mesh without colours counts as
        // white.
        const engine::Color tint = mesh.colors.empty() ? engine::Color::white() : mesh.colors[mesh.indices[k]];
        // The cross product is as long as twice the triangle's area, hence the half. With legs of
        // 2 and 1 at a right angle it is 2 long, and the stored normal is 1.
        shape.facets.push_back({(a + b + c) / 3.0f, (b - a).cross(c - a) * 0.5f, tint});
        for (const Vec3& p : {a, b, c}) {
            shape.bounds.min = {std::fmin(shape.bounds.min.x, p.x), std::fmin(shape.bounds.min.y, p.y),
                                std::fmin(shape.bounds.min.z, p.z)};
            shape.bounds.max = {std::fmax(shape.bounds.max.x, p.x), std::fmax(shape.bounds.max.y, p.y),
                                std::fmax(shape.bounds.max.z, p.z)};
        }
    }
    return shape;
}

/// The mean centre of FACETS, a closed piece lying on a ball about BALL_CENTRE, and which way its outer
/// side faces: the summed outward normal of its facets that lie further out than its middle.
std::pair<Vec3, Vec3> centre_and_facing(const std::vector<Facet>& facets, Vec3 ball_centre) {
    Vec3 centre;
    for (const Facet& f : facets) {
        // A plain mean of the facet centres, not weighted by area, so an area with many small
        // triangles pulls it towards itself.
        centre += f.centre / float(facets.size());
    }
    // The area normals of a closed piece add up to zero, so summing them all would give no
    // direction. Keeping the facets further from the ball's centre than the mean leaves the
    // visible side.
    Vec3 facing;
    for (const Facet& f : facets) {
        if (distance(f.centre, ball_centre) > distance(centre, ball_centre)) {
            facing += f.area_normal;
        }
    }
    return {centre, facing.normalized()};
}

// Below an average of 0.2 per channel, with alpha ignored. The face test uses this to tell pupils
// from whites and mouth.
bool is_dark(engine::Color c) {
    return c.r + c.g + c.b < 0.6f;
}

// max_triangles is an upper limit, not an exact count. closed decides whether the edge and volume
// checks run, which an open sheet such as the plane cannot pass.
struct ShapeCase {
    const char* name;
    std::function<Mesh()> make;
    size_t max_triangles;
    bool closed;
};

// Besides the defaults, the table holds extreme arguments: the sphere asked for with 9 has to stay
// within 1280 triangles, and a character with a negative leg length, zero arm length and no hat
// height must still come out closed and facing outwards.
const ShapeCase SHAPES[] = {
    {"box", [] { return engine::make_box(); }, 12, true},
    {"stretched box",
     [] {
         return engine::make_box({3, 0.5f, 2});
     },
     12, true},
    {"sphere", [] { return engine::make_sphere(); }, 300, true},
    {"coarse sphere", [] { return engine::make_sphere(2.0f, 0); }, 20, true},
    {"finest sphere allowed", [] { return engine::make_sphere(0.5f, 9); }, 1280, true},
    {"capsule", [] { return engine::make_capsule(); }, 300, true},
    {"round capsule", [] { return engine::make_capsule(0.5f, 1.0f); }, 300, true},
    {"cylinder", [] { return engine::make_cylinder(); }, 100, true},
    {"plane", [] { return engine::make_plane(4, 2); }, 2, false},
    {"character near", [] { return engine::make_character({}, CharacterDetail::NEAR); },
     engine::CHARACTER_NEAR_TRIANGLE_BUDGET, true},
    {"character far", [] { return engine::make_character({}, CharacterDetail::FAR); },
     engine::CHARACTER_FAR_TRIANGLE_BUDGET, true},
    {"stocky character",
     [] { return engine::make_character({.leg_length = 0.5f, .torso_width = 0.6f, .head_radius = 0.2f}); },
     engine::CHARACTER_NEAR_TRIANGLE_BUDGET, true},
    {"degenerate character",
     [] { return engine::make_character({.leg_length = -1, .arm_length = 0, .hat_height = 0}); },
     engine::CHARACTER_NEAR_TRIANGLE_BUDGET, true},
    {"stocky character far",
     [] {
         return engine::make_character({.leg_length = 0.5f, .torso_width = 0.6f, .head_radius = 0.2f},
                                       CharacterDetail::FAR);
     },
     engine::CHARACTER_FAR_TRIANGLE_BUDGET, true},
};
} // namespace

TEST(MeshShapes, AreConsistentClosedAndWithinBudget) {
    for (const ShapeCase& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        const Mesh mesh = shape.make();
        // Without this an empty mesh would pass, since the loops below would have nothing to look
        // at.
        ASSERT_GT(mesh.triangle_count(), 0u);
        EXPECT_LE(mesh.triangle_count(), shape.max_triangles);
        // The triangle loops skip an incomplete group at the end, so leftover indices have to be
        // caught here.
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        EXPECT_NE(mesh.id, 0u);
        ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                // Checked before the positions and normals are read through these indices. The
                // size check above makes the same index good for both arrays.
                ASSERT_LT(mesh.indices[t + size_t(k)], mesh.positions.size());
            }
            const Vec3 a = mesh.positions[mesh.indices[t]];
            const Vec3 face = (mesh.positions[mesh.indices[t + 1]] - a).cross(mesh.positions[mesh.indices[t + 2]] - a);
            for (int k = 0; k < 3; ++k) {
                const Vec3 n = mesh.normals[mesh.indices[t + size_t(k)]];
                // Unit length makes the dot product below a cosine, where 0.999 allows about 2.6
                // degrees between the stored normal and the winding.
                ASSERT_NEAR(n.length(), 1.0f, 1e-4f);
                ASSERT_GT(n.dot(face.normalized()), 0.999f) << "normals are the face normal of the winding";
            }
        }
        for (const Vec3& p : mesh.positions) {
            const engine::Bounds& b = mesh.bounds;
            // No tolerance: the bounds must contain the very floats stored as positions. They may
            // be larger than needed as far as this check goes.
            ASSERT_TRUE(p.x >= b.min.x && p.y >= b.min.y && p.z >= b.min.z && p.x <= b.max.x && p.y <= b.max.y &&
                        p.z <= b.max.z)
                << "bounds hold the vertices";
        }
        if (shape.closed) {
            // Flat shading gives neighbouring triangles separate vertices, so their shared edges
            // can only be matched by welded ids.
            const Welded welded = weld_mesh(mesh);
            EXPECT_EQ(closure_problem(mesh, welded), "");
            // The edge check cannot see a piece that is turned inside out as a whole, because its
            // edges still pair up. The sign of the volume can.
            for (double volume : piece_volumes(mesh, welded)) {
                EXPECT_GT(volume, 0.0) << "every closed piece faces outwards";
            }
        }
    }
}

TEST(MeshShapes, TheClosureCheckSeesOpenAndInvertedSurfaces) {
    // The plane is open; a box with one triangle turned over is closed but wound inconsistently.
    const Mesh plane = engine::make_plane();
    EXPECT_NE(closure_problem(plane, weld_mesh(plane)), "");
    Mesh box = engine::make_box();
    // The turned triangle now runs along its three edges in the same direction as its neighbours,
    // so those directed edges are counted twice and their reverses are gone.
    std::swap(box.indices[1], box.indices[2]);
    EXPECT_NE(closure_problem(box, weld_mesh(box)), "");
    Mesh inside_out = engine::make_box();
    // With every triangle turned, each edge and its reverse trade places and the pairing still
    // holds, which leaves the negative volume as the only sign.
    for (size_t t = 0; t < inside_out.indices.size(); t += 3) {
        std::swap(inside_out.indices[t + 1], inside_out.indices[t + 2]);
    }
    EXPECT_EQ(closure_problem(inside_out, weld_mesh(inside_out)), "");
    EXPECT_LT(piece_volumes(inside_out, weld_mesh(inside_out)).at(0), 0.0);
}

TEST(MeshShapes, MatchTheColliderSizes) {
    struct Case {
        Mesh mesh;
        Vec3 size;
    };
    // Full extents, not half sizes. The cylinder and capsule are 2 high and 1 across by default.
    const Case cases[] = {{engine::make_box(), {1, 1, 1}},
                          {engine::make_cylinder(), {1, 2, 1}},
                          {engine::make_capsule(), {1, 2, 1}},
                          {engine::make_plane(), {1, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh.name);
        EXPECT_NEAR(c.mesh.bounds.size().y, c.size.y, 1e-4f);
        // Looser than the height because a round outline made of flat sides may fall a little
        // short of the full width, so 0.98 to 1.02 passes.
        EXPECT_NEAR(c.mesh.bounds.size().x, c.size.x, 0.02f);
        EXPECT_NEAR(c.mesh.bounds.centre().length(), 0.0f, 0.02f);
    }
    const Mesh sphere = engine::make_sphere();
    // Measured at the vertices, which lie on the sphere itself, whereas the flat triangles between
    // them cut inside it.
    for (const Vec3& p : sphere.positions) {
        ASSERT_NEAR(p.length(), 0.5f, 1e-5f);
    }
    const Mesh plane = engine::make_plane();
    EXPECT_GT(plane.normals[0].y, 0.999f) << "the plane faces up";
}

TEST(CharacterMesh, HasEveryPartInOrderWithLimbPivots) {
    for (CharacterDetail detail : {CharacterDetail::NEAR, CharacterDetail::FAR}) {
        const Mesh mesh = engine::make_character({}, detail);
        ASSERT_EQ(mesh.parts.size(), engine::CHARACTER_PART_COUNT);
        ASSERT_EQ(mesh.vertex_parts.size(), mesh.positions.size());
        // Where the next part has to start. Each part moves it to its own end, so gaps and
        // overlaps both show, and the final value must equal the index count.
        uint32_t next_index = 0;
        for (size_t i = 0; i < mesh.parts.size(); ++i) {
            const engine::MeshPart& part = mesh.parts[i];
            SCOPED_TRACE(part.name);
            EXPECT_EQ(part.name, engine::character_part_name(CharacterPart(i)));
            EXPECT_EQ(part.first_index, next_index) << "parts are contiguous and cover the mesh";
            EXPECT_GT(part.index_count, 0u);
            next_index = part.first_index + part.index_count;
            for (uint32_t k = part.first_index; k < next_index; ++k) {
                // A vertex carries a single part number, so this also rules out a vertex shared
                // between two parts.
                ASSERT_EQ(mesh.vertex_parts[mesh.indices[k]], i);
            }
        }
        EXPECT_EQ(next_index, mesh.indices.size());
    }
    const Mesh mesh = engine::make_character();
    const auto* left_arm = mesh.find_part("left_arm");
    const auto* right_arm = mesh.find_part("right_arm");
    const auto* left_leg = mesh.find_part("left_leg");
    const auto* left_shoe = mesh.find_part("left_shoe");
    const auto* head = mesh.find_part("head");
    const auto* left_hand = mesh.find_part("left_hand");
    const auto* right_hand = mesh.find_part("right_hand");
    // One combined stop for all the lookups, since find_part returns null for an unknown name and
    // the pointers are dereferenced from here on.
    ASSERT_TRUE(left_arm && right_arm && left_leg && left_shoe && head && left_hand && right_hand);
    EXPECT_LT(left_arm->pivot.x, 0.0f) << "facing +z, the character's left is −x";
    EXPECT_GT(right_arm->pivot.x, 0.0f);
    EXPECT_GT(left_arm->pivot.y, left_leg->pivot.y) << "shoulders above hips";
    // If the left arm swings by s, the right arm and the left leg swing by -s, which pairs each
    // arm with the opposite leg.
    EXPECT_EQ(left_arm->swing, -right_arm->swing);
    EXPECT_EQ(left_arm->swing, -left_leg->swing) << "an arm swings against the leg on its side";
    EXPECT_EQ(left_shoe->swing, left_leg->swing);
    EXPECT_EQ(left_shoe->pivot, left_leg->pivot) << "a shoe moves with its leg";
    EXPECT_EQ(head->swing, 0.0f);
    for (const auto& [arm, hand] : {std::pair{left_arm, left_hand}, std::pair{right_arm, right_hand}}) {
        SCOPED_TRACE(hand->name);
        EXPECT_EQ(hand->pivot, arm->pivot) << "a hand moves with its arm";
        EXPECT_EQ(hand->swing, arm->swing);
        const PartShape arm_shape = shape_of(mesh, *arm);
        const PartShape hand_shape = shape_of(mesh, *hand);
        // Together these two checks make the hand straddle the sleeve's lower end: a sleeve ending
        // at 0.8 accepts a hand from 0.7 to 0.85 but not one from 0.6 to 0.75.
        EXPECT_LT(hand_shape.bounds.min.y, arm_shape.bounds.min.y) << "at the end of the sleeve";
        EXPECT_GT(hand_shape.bounds.max.y, arm_shape.bounds.min.y) << "touching it";
    }
    EXPECT_NEAR(mesh.bounds.min.y, 0.0f, 1e-4f) << "stands on the origin";
    EXPECT_EQ(mesh.find_part("tail"), nullptr);
}

TEST(CharacterMesh, OnlyTheFaceIsTintedSoGarmentsKeepTheirMaterialsColours) {
    for (CharacterDetail detail : {CharacterDetail::NEAR, CharacterDetail::FAR}) {
        const Mesh mesh = engine::make_character({}, detail);
        // shape_of treats missing colours as white, so without this check an uncoloured mesh would
        // be reported merely as an untinted face.
        ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
        for (const engine::MeshPart& part : mesh.parts) {
            SCOPED_TRACE(part.name);
            const PartShape shape = shape_of(mesh, part);
            const bool tinted = std::any_of(shape.facets.begin(), shape.facets.end(),
                                            [](const Facet& f) { return f.tint != engine::Color::white(); });
            // Works both ways: the face needs at least one facet that is not white, and a single
            // such facet on another part fails.
            EXPECT_EQ(tinted, part.name == "face");
        }
    }
}

TEST(CharacterMesh, TwoEyesAndAMouthLookForwardsFromTheFrontOfTheHead) {
    const struct Case {
        const char* name;
        engine::CharacterProportions build;
        CharacterDetail detail;
    } cases[] = {
        {"near", {}, CharacterDetail::NEAR},
        {"far", {}, CharacterDetail::FAR},
        {"big head", {.head_radius = 0.2f}, CharacterDetail::NEAR},
        {"small head far", {.head_radius = 0.1f}, CharacterDetail::FAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = engine::make_character(c.build, c.detail);
        const engine::Bounds head = shape_of(mesh, *mesh.find_part("head")).bounds;
        const Vec3 centre = head.centre();
        const Vec3 half = head.size() * 0.5f;
        // The drawn half width must lie between 1.1 times the requested radius and HEAD_SCALE
        // times it plus one percent. A radius of 0.2 therefore has to give more than 0.22.
        EXPECT_GT(half.x, c.build.head_radius * 1.1f) << "the head is drawn larger than life";
        EXPECT_LT(half.x, c.build.head_radius * engine::HEAD_SCALE * 1.01f);
        const PartShape face = shape_of(mesh, *mesh.find_part("face"));
        std::vector<Facet> pupils[2]; // left (−x), right
        std::vector<Facet> whites;
        std::vector<Facet> mouth;
        // Sorts the face by tint alone: dark facets are pupils, split by the sign of x, exactly
        // white ones are eye whites, and any other colour is taken as mouth. A new face feature in
        // a colour of its own would be counted as mouth.
        for (const Facet& f : face.facets) {
            if (is_dark(f.tint)) {
                pupils[f.centre.x < 0 ? 0 : 1].push_back(f);
            } else if (f.tint == engine::Color::white()) {
                whites.push_back(f);
            } else {
                mouth.push_back(f);
            }
        }
        ASSERT_FALSE(pupils[0].empty());
        // Equal counts also prove that the right side is not empty, given the check on the left
        // one.
        ASSERT_EQ(pupils[0].size(), pupils[1].size());
        const auto [left, left_facing] = centre_and_facing(pupils[0], centre);
        const auto [right, right_facing] = centre_and_facing(pupils[1], centre);
        EXPECT_NEAR(left.x, -right.x, 1e-4f) << "the eyes mirror each other";
        EXPECT_NEAR(left.y, right.y, 1e-4f);
        // Limits are fractions of the head's half size, so they hold for big and small heads
        // alike. A facing z of 0.85 allows the eye to turn about 32 degrees from straight ahead.
        for (const auto& [eye, facing] : {std::pair{left, left_facing}, std::pair{right, right_facing}}) {
            EXPECT_GT(facing.z, 0.85f) << "looking forwards";
            EXPECT_GT(eye.z - centre.z, half.z * 0.8f) << "on the front of the head";
            EXPECT_GT(std::fabs(eye.x), half.x * 0.15f) << "apart";
            EXPECT_LT(std::fabs(eye.x), half.x * 0.6f);
            EXPECT_GT(eye.y, centre.y - half.y * 0.1f) << "at the middle of the face, not its chin";
            EXPECT_LT(eye.y, centre.y + half.y * 0.5f);
        }
        // The far mesh may leave out whites and mouth, so they are required of the near one alone.
        if (c.detail == CharacterDetail::NEAR) {
            ASSERT_FALSE(whites.empty());
            ASSERT_FALSE(mouth.empty());
            // The whites of both eyes are averaged together, which works for depth because the
            // eyes mirror each other across x.
            EXPECT_GT(left.z, centre_and_facing(whites, centre).first.z) << "pupils in front of the whites";
            const auto [mouth_centre, mouth_facing] = centre_and_facing(mouth, centre);
            EXPECT_NEAR(mouth_centre.x, 0.0f, 1e-4f);
            EXPECT_LT(mouth_centre.y, left.y - half.y * 0.2f) << "below the eyes";
            EXPECT_GT(mouth_facing.z, 0.7f);
        }
    }
}

TEST(CharacterMesh, ProportionsShapeTheBuild) {
    const Mesh standard = engine::make_character();
    const Mesh tall = engine::make_character({.leg_length = 1.1f});
    const Mesh broad = engine::make_character({.torso_width = 0.6f});
    // Leg length adds to the height one for one, so 1.1 giving 0.3 more puts the standard leg at
    // 0.8. Changing that default means changing this number.
    EXPECT_NEAR(tall.bounds.max.y - standard.bounds.max.y, 0.3f, 1e-3f);
    EXPECT_GT(broad.bounds.size().x, standard.bounds.size().x + 0.15f);
    EXPECT_LT(engine::make_character({}, CharacterDetail::FAR).triangle_count(), standard.triangle_count());
}

TEST(MeshLibrary, HandsOutOneSharedMeshPerKindAndBuild) {
    engine::MeshLibrary library;
    const engine::MeshKind kinds[] = {engine::MeshKind::BOX, engine::MeshKind::SPHERE, engine::MeshKind::CAPSULE,
                                      engine::MeshKind::CYLINDER, engine::MeshKind::PLANE};
    // Counts meshes by id, so two kinds returning the same mesh, or two meshes with the same id,
    // would leave fewer than five entries.
    std::map<uint32_t, int> ids;
    for (engine::MeshKind kind : kinds) {
        auto mesh = library.get(kind);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(library.get(kind), mesh) << mesh->name;
        ++ids[mesh->id];
    }
    EXPECT_EQ(ids.size(), 5u) << "each kind is its own mesh";
    EXPECT_EQ(library.get(engine::MeshKind::SPHERE)->name, "sphere");

    const engine::CharacterProportions tall{.leg_length = 1.0f};
    // Proportions and detail together identify a character: repeating both gives the same mesh,
    // and changing either one gives another.
    auto near = library.character(tall, CharacterDetail::NEAR);
    EXPECT_EQ(library.character(tall, CharacterDetail::NEAR), near);
    EXPECT_NE(library.character(tall, CharacterDetail::FAR), near);
    EXPECT_NE(library.character({}, CharacterDetail::NEAR), near);

    Mesh storey = engine::make_box({4, 3, 4});
    // The name is set before add because the library files the mesh under it, and the mesh is
    // moved away afterwards.
    storey.name = "storey";
    auto added = library.add(std::move(storey));
    EXPECT_EQ(library.find("storey"), added);
    engine::LogCapture log;
    // A sphere this time, so the second mesh differs in shape from the box that already holds the
    // name.
    Mesh again = engine::make_sphere();
    again.name = "storey";
    EXPECT_EQ(library.add(std::move(again)), added) << "a taken name keeps the first mesh";
    EXPECT_EQ(log.count(engine::LogItem::MESH_DUPLICATE, "storey"), 1);
    EXPECT_EQ(library.find("nothing"), nullptr);
}
