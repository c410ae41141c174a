// Every pairing of shapes touching and apart, through the contact step; static collider listing.

#include "Physics_Scene.h"

#include <cmath>

using engine::Vec3;
using physics_test::PhysicsScene;

namespace {

enum class Kind { SPHERE, CAPSULE, BOX };

// Cases fill this by position and may stop early: {Kind::BOX, {0, 0, 0}} is an unturned, unscaled
// box of 1 × 1 × 1. A sphere's {0.5f} is its radius in size.x, the one part of size that place()
// reads for it. Reordering the fields changes the meaning of the pairing table below.
struct ShapePlacement {
    Kind kind;
    Vec3 position;
    Vec3 size{1, 1, 1}; // sphere: radius in x; capsule: radius x, height y; box: full sizes
    // Degrees about the y axis; place() passes no pitch or roll, so the shapes in the table stay
    // upright.
    float yaw = 0.0f;
    Vec3 scale{1, 1, 1};
};

struct PairCase {
    const char* name;
    ShapePlacement a;
    ShapePlacement b;
    bool touching;
};

class ShapePairs : public PhysicsScene, public ::testing::WithParamInterface<PairCase> {
  protected:
    // Whichever the kind, the collider is a trigger, so a pair is judged by the events its overlap
    // raises and not by where the objects end up.
    engine::Object& place(const char* name, const ShapePlacement& placement) {
        engine::Object& object = make(name, placement.position);
        object.set_local_rotation(engine::Quat::euler({0, placement.yaw, 0}));
        object.set_local_scale(placement.scale);
        switch (placement.kind) {
        case Kind::SPHERE:
            object.add_component<engine::SphereCollider>(
                engine::SphereColliderDesc{.radius = placement.size.x, .is_trigger = true});
            break;
        case Kind::CAPSULE:
            object.add_component<engine::CapsuleCollider>(engine::CapsuleColliderDesc{
                .radius = placement.size.x, .height = placement.size.y, .is_trigger = true});
            break;
        case Kind::BOX:
            object.add_component<engine::BoxCollider>(
                engine::BoxColliderDesc{.size = placement.size, .is_trigger = true});
            break;
        }
        return object;
    }
};

// The second step() is what proves "once": a pair that still overlaps must not report another
// enter, so a touching case ends with exactly one "enter B" and a case apart with an empty list.
// Only the events of A are compared.
TEST_P(ShapePairs, TouchingPairsEnterOnceAndApartPairsNever) {
    const PairCase& c = GetParam();
    engine::Object& a = place("A", c.a);
    place("B", c.b);
    step();
    step();
    const std::vector<std::string> expected =
        c.touching ? std::vector<std::string>{"enter B"} : std::vector<std::string>{};
    EXPECT_EQ(events(a), expected);
}

// Capsule size: radius 0.5, height 2 (segment from -0.5 to 0.5 about its centre).
constexpr Vec3 CAPSULE{0.5f, 2.0f, 0};
// Diagonal of a 1 × 1 square. A unit box turned by 45° reaches DIAGONAL / 2 ≈ 0.707 along x
// instead of 0.5, so CapsuleTurnedBoxSide leaves 1.2 − 0.707 = 0.493, within the capsule's radius
// of 0.5, while 1.3 leaves 0.593 and is apart.
const float DIAGONAL = std::sqrt(2.0f);

// Several pairs that are apart would still overlap by their bounds. SphereSphereApart is 0.7 and
// 0.75 off, less than 1 on each axis, yet √(0.49 + 0.5625) ≈ 1.026 exceeds the radii's sum of 1.
// SphereSphereScaled needs the x scale of 2: 0.5 × 2 + 0.5 = 1.5 covers the distance of 1.45. In
// BoxTurnedBoxBoundsOnly the gap shows along the diagonal between x and z: the centres are 1.8 /
// √2 ≈ 1.273 apart, the boxes reach 0.707 + 0.5 = 1.207.
INSTANTIATE_TEST_SUITE_P(
    Pairings, ShapePairs,
    ::testing::Values(
        PairCase{
            "SphereSphereTouching", {Kind::SPHERE, {0, 0, 0}, {0.5f}}, {Kind::SPHERE, {0.99f, 0, 0}, {0.5f}}, true},
        PairCase{
            "SphereSphereApart", {Kind::SPHERE, {0, 0, 0}, {0.5f}}, {Kind::SPHERE, {0.7f, 0.75f, 0}, {0.5f}}, false},
        PairCase{"SphereSphereScaled",
                 {Kind::SPHERE, {0, 0, 0}, {0.5f}, 0, {2, 1, 1}},
                 {Kind::SPHERE, {1.45f, 0, 0}, {0.5f}},
                 true},
        PairCase{
            "SphereCapsuleAboveEnd", {Kind::SPHERE, {0, 1.45f, 0}, {0.5f}}, {Kind::CAPSULE, {0, 0, 0}, CAPSULE}, true},
        PairCase{"SphereCapsuleBeyondEnd",
                 {Kind::SPHERE, {0.6f, 1.8f, 0}, {0.5f}},
                 {Kind::CAPSULE, {0, 0, 0}, CAPSULE},
                 false},
        PairCase{
            "SphereCapsuleSide", {Kind::SPHERE, {0.95f, 0.4f, 0}, {0.5f}}, {Kind::CAPSULE, {0, 0, 0}, CAPSULE}, true},
        PairCase{"SphereBoxFace", {Kind::SPHERE, {0, 0, 0.95f}, {0.5f}}, {Kind::BOX, {0, 0, 0}}, true},
        PairCase{"SphereBoxCorner", {Kind::SPHERE, {0.87f, 0, 0.87f}, {0.5f}}, {Kind::BOX, {0, 0, 0}}, false},
        PairCase{"SphereTurnedBoxCorner",
                 {Kind::SPHERE, {DIAGONAL / 2 + 0.45f, 0, 0}, {0.5f}},
                 {Kind::BOX, {0, 0, 0}, {1, 1, 1}, 45},
                 true},
        PairCase{"SphereTurnedBoxEdge",
                 {Kind::SPHERE, {0.85f, 0, 0.85f}, {0.5f}},
                 {Kind::BOX, {0, 0, 0}, {1, 1, 1}, 45},
                 false},
        PairCase{"CapsuleCapsuleSide",
                 {Kind::CAPSULE, {0, 0, 0}, CAPSULE},
                 {Kind::CAPSULE, {0.6f, 0.5f, 0.7f}, CAPSULE},
                 true},
        PairCase{"CapsuleCapsuleStacked",
                 {Kind::CAPSULE, {0, 0, 0}, CAPSULE},
                 {Kind::CAPSULE, {0, 2.05f, 0}, CAPSULE},
                 false},
        PairCase{
            "CapsuleCapsuleEnds", {Kind::CAPSULE, {0, 0, 0}, CAPSULE}, {Kind::CAPSULE, {0.3f, 1.9f, 0}, CAPSULE}, true},
        PairCase{"CapsuleBoxBelow", {Kind::CAPSULE, {0, 0, 0}, CAPSULE}, {Kind::BOX, {0, -1.45f, 0}, {4, 1, 4}}, true},
        PairCase{
            "CapsuleBoxBelowApart", {Kind::CAPSULE, {0, 0, 0}, CAPSULE}, {Kind::BOX, {0, -1.55f, 0}, {4, 1, 4}}, false},
        PairCase{"CapsuleTurnedBoxSide",
                 {Kind::CAPSULE, {0, 0, 0}, CAPSULE},
                 {Kind::BOX, {1.2f, 0, 0}, {1, 1, 1}, 45},
                 true},
        PairCase{"CapsuleTurnedBoxApart",
                 {Kind::CAPSULE, {0, 0, 0}, CAPSULE},
                 {Kind::BOX, {1.3f, 0, 0}, {1, 1, 1}, 45},
                 false},
        PairCase{"BoxBoxFaces", {Kind::BOX, {0, 0, 0}}, {Kind::BOX, {0.99f, 0.5f, 0}}, true},
        PairCase{"BoxBoxAbove", {Kind::BOX, {0, 0, 0}}, {Kind::BOX, {0.5f, 1.01f, 0}}, false},
        PairCase{"BoxTurnedBoxCorner",
                 {Kind::BOX, {0, 0, 0}},
                 {Kind::BOX, {0.5f + DIAGONAL / 2 - 0.02f, 0, 0}, {1, 1, 1}, 45},
                 true},
        PairCase{
            "BoxTurnedBoxBoundsOnly", {Kind::BOX, {0, 0, 0}}, {Kind::BOX, {1.05f, 0, 0.75f}, {1, 1, 1}, 45}, false},
        PairCase{"LongBoxesAcrossCells",
                 {Kind::BOX, {0, 0, 0}, {20, 1, 1}},
                 {Kind::BOX, {3, 0, 0.5f}, {1, 1, 30}, 90},
                 true},
        PairCase{"HugeGroundAndSphere",
                 {Kind::BOX, {0, -0.5f, 0}, {500, 1, 500}},
                 {Kind::SPHERE, {7, 0.4f, -9}, {0.5f}},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Six objects go in and two should come out, Building and then Post. Each of the others has a
// trait that keeps it off the list: Zone is a trigger, Crate has a Rigidbody, Hero has a
// CharacterController and Hidden is inactive.
TEST_F(PhysicsScene, StaticSolidCollidersListOnlyStillSolidsWithTheirWorldShape) {
    engine::Object& building = box("Building", {10, 2, 5}, {2, 4, 6}, false, 30);
    // Scale and offset make the world shape differ from the local one: the half extents become 2 ×
    // 2 / 2 = 2, 4 × 1 / 2 = 2 and 6 × 0.5 / 2 = 1.5, and the centre rises from y 2 to 3. The
    // offset lies along the turning axis, so the 30° yaw leaves x at 10.
    building.set_local_scale({2, 1, 0.5f});
    building.get_component<engine::BoxCollider>()->centre = {0, 1, 0};
    box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    engine::Object& crate = box("Crate", {3, 0, 0}, {1, 1, 1});
    crate.add_component<engine::Rigidbody>();
    engine::Object& hero = make("Hero", {5, 0, 0});
    hero.add_component<engine::CharacterController>();
    hero.add_component<engine::CapsuleCollider>();
    box("Hidden", {8, 0, 0}, {1, 1, 1}).set_active(false);
    engine::Object& post = make("Post", {-3, 0, 0});
    post.add_component<engine::CapsuleCollider>(engine::CapsuleColliderDesc{.radius = 0.25f, .height = 3});

    const auto statics = physics.static_solid_colliders();
    // A wrong count ends the test here, since the lines below index entries 0 and 1.
    ASSERT_EQ(statics.size(), 2u);
    const engine::WorldShape& shape = statics[0].shape;
    EXPECT_EQ(&statics[0].collider->object(), &building);
    EXPECT_EQ(shape.kind, engine::ShapeKind::BOX);
    EXPECT_NEAR(shape.centre.x, 10.0f, 1e-4f);
    EXPECT_NEAR(shape.centre.y, 3.0f, 1e-4f);
    EXPECT_NEAR(shape.half_extents.x, 2.0f, 1e-4f);
    EXPECT_NEAR(shape.half_extents.y, 2.0f, 1e-4f);
    EXPECT_NEAR(shape.half_extents.z, 1.5f, 1e-4f);
    EXPECT_NEAR(shape.yaw_degrees, 30.0f, 1e-3f);
    EXPECT_EQ(statics[1].shape.kind, engine::ShapeKind::CAPSULE);
    EXPECT_NEAR(statics[1].shape.radius, 0.25f, 1e-6f);
    // Distance from the centre to where a round end begins: 3 / 2 − 0.25 = 1.25.
    EXPECT_NEAR(statics[1].shape.half_segment, 1.25f, 1e-6f);
}

} // namespace
