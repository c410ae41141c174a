/*
 * Assembles a character from boxes, lathes and an icosphere in one shared `MeshBuilder`.
 * Proportions are first raised to a minimum and turned into a `Frame` of common heights and
 * offsets, which the torso, hat and limb builders then read. Those builders must run in that order
 * and begin their parts in `CharacterPart` order, since part numbers are expected to equal the
 * enum values. Near and far detail begin the same parts and differ only in the shapes used.
 */
#include "platform/render/CharacterMesh.h"

#include "platform/render/internal/MeshBuilder.h"

#include <algorithm>
#include <array>

namespace engine {

using render_internal::MeshBuilder;
using render_internal::ProfilePoint;

// The table is indexed by enum value, so a new part needs its name at the same position and a
// larger `CHARACTER_PART_COUNT`.
std::string_view character_part_name(CharacterPart part) {
    static constexpr std::array<std::string_view, CHARACTER_PART_COUNT> NAMES = {
        "head", "body", "jacket", "trousers", "hat", "left_arm", "right_arm", "left_leg", "right_leg", "left_shoe",
        "right_shoe"};
    const auto index = size_t(part);
    return index < NAMES.size() ? NAMES[index] : std::string_view{};
}

namespace {
constexpr float MINIMUM_SIZE = 0.01f;
constexpr float OVERLAP = 0.004f;

// Works on its own copy, so the caller's proportions stay as given. Zero and negative sizes become
// 0.01, which keeps boxes and lathes from collapsing or turning inside out.
CharacterProportions sanitized(CharacterProportions p) {
    for (float* value : {&p.leg_length, &p.torso_length, &p.torso_width, &p.torso_depth, &p.head_radius,
                         &p.arm_length, &p.arm_radius, &p.leg_radius, &p.shoe_length, &p.hat_height, &p.hat_brim,
                         &p.jacket_thickness}) {
        *value = std::max(*value, MINIMUM_SIZE);
    }
    return p;
}

/// Heights and offsets shared by the part builders.
struct Frame {
    CharacterProportions p;
    bool near = true;
    float shoe_height = 0.08f;
    float hip_y = 0.0f;
    float waist_y = 0.0f;
    float shoulder_y = 0.0f;
    float head_y = 0.0f;
    float hip_x = 0.0f;
    float arm_x = 0.0f;
};

Frame frame_for(const CharacterProportions& proportions, CharacterDetail detail) {
    Frame f;
    f.p = sanitized(proportions);
    f.near = detail == CharacterDetail::NEAR;
    f.hip_y = f.p.leg_length;
    // The waist sits a quarter of the torso above the hip, but at most 0.12 m: by default 0.58 *
    // 0.25 = 0.145 is capped, giving 0.80 + 0.12 = 0.92.
    f.waist_y = f.hip_y + std::min(0.12f, f.p.torso_length * 0.25f);
    f.shoulder_y = f.hip_y + f.p.torso_length;
    // Using 0.95 of the radius sinks the head slightly into the torso, so no gap shows at the
    // neck.
    f.head_y = f.shoulder_y + f.p.head_radius * 0.95f;
    f.hip_x = f.p.torso_width * 0.25f;
    // The arm's inner side just meets the jacket's outer side: by default 0.21 + 0.025 + 0.055 =
    // 0.29.
    f.arm_x = f.p.torso_width * 0.5f + f.p.jacket_thickness + f.p.arm_radius;
    return f;
}

void begin(MeshBuilder& b, CharacterPart part, Vec3 pivot = {}, float swing = 0.0f) {
    b.begin_part(std::string(character_part_name(part)), pivot, swing);
}

/// A vertical limb from TOP down LENGTH: a cylinder near, a box far.
void add_limb(MeshBuilder& b, const Frame& f, Vec3 top, float length, float radius) {
    if (f.near) {
        const ProfilePoint profile[] = {{radius, -length}, {radius, 0.0f}};
        b.add_lathe(top, profile, 8);
    } else {
        // The box is placed by its centre, so it drops half the length to keep its top at the
        // pivot.
        b.add_box(top - Vec3{0, length * 0.5f, 0}, {radius * 2, length, radius * 2});
    }
}

void add_torso(MeshBuilder& b, const Frame& f) {
    const CharacterProportions& p = f.p;
    begin(b, CharacterPart::HEAD);
    b.add_icosphere({0, f.head_y, 0}, p.head_radius, f.near ? 1 : 0);
    begin(b, CharacterPart::BODY);
    b.add_box({0, (f.waist_y + f.shoulder_y) * 0.5f, 0}, {p.torso_width, f.shoulder_y - f.waist_y, p.torso_depth});
    begin(b, CharacterPart::JACKET);
    // Back panel and two side panels that wrap round to the front, leaving the T-shirt showing between them.
    const float t = p.jacket_thickness;
    // The jacket shares the body's centre but is one thickness taller, so it reaches half a
    // thickness past the torso at both ends.
    const float y = (f.waist_y + f.shoulder_y) * 0.5f;
    const float height = f.shoulder_y - f.waist_y + t;
    // The pieces overlap a little rather than meet exactly, so no two share an edge.
    b.add_box({0, y, -(p.torso_depth + t) * 0.5f}, {p.torso_width + 2 * t - OVERLAP, height, t});
    // Each panel runs from 0.2 of the torso width out to the jacket's outer side. With the default
    // width of 0.42 that is 0.084 to 0.235, leaving a front opening 0.168 wide.
    const float side_width = p.torso_width * 0.3f + t;
    const float side_x = p.torso_width * 0.5f + t - side_width * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        b.add_box({side * side_x, y, t * 0.5f}, {side_width, height, p.torso_depth + t});
    }
    begin(b, CharacterPart::TROUSERS);
    // The trousers reach 0.06 below the hip to cover the tops of the legs, and are slightly larger
    // than the body so that their faces do not coincide with its faces.
    const float hips_bottom = f.hip_y - 0.06f;
    b.add_box({0, (hips_bottom + f.waist_y + OVERLAP) * 0.5f, 0},
              {p.torso_width + OVERLAP, f.waist_y + OVERLAP - hips_bottom, p.torso_depth + OVERLAP});
}

void add_hat(MeshBuilder& b, const Frame& f) {
    const CharacterProportions& p = f.p;
    begin(b, CharacterPart::HAT);
    // At 0.55 of the radius above its centre the head is about 0.835 of its radius wide, so a
    // crown of 0.85 just encloses it.
    const Vec3 base{0, f.head_y + p.head_radius * 0.55f, 0};
    const int segments = f.near ? 10 : 6;
    const float crown = p.head_radius * 0.85f;
    const ProfilePoint crown_profile[] = {{crown, 0.0f}, {crown * 0.9f, p.hat_height}};
    b.add_lathe(base, crown_profile, segments);
    const float brim = p.head_radius + p.hat_brim;
    const ProfilePoint brim_profile[] = {{brim, -0.01f}, {brim, 0.01f}};
    b.add_lathe(base, brim_profile, f.near ? 12 : 6);
}

void add_limbs(MeshBuilder& b, const Frame& f) {
    const CharacterProportions& p = f.p;
    // Arms swing opposite to the leg on their side, as in walking.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 shoulder{side * f.arm_x, f.shoulder_y - p.arm_radius, 0};
        // The pivot is the top of the arm, so it turns about the shoulder; the sign gives the
        // direction of swing.
        begin(b, side < 0 ? CharacterPart::LEFT_ARM : CharacterPart::RIGHT_ARM, shoulder, side < 0 ? 1.0f : -1.0f);
        add_limb(b, f, shoulder, p.arm_length, p.arm_radius);
    }
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 hip{side * f.hip_x, f.hip_y, 0};
        begin(b, side < 0 ? CharacterPart::LEFT_LEG : CharacterPart::RIGHT_LEG, hip, side < 0 ? -1.0f : 1.0f);
        // The leg stops at the top of the shoe: 0.80 - 0.08 = 0.72 long by default.
        add_limb(b, f, hip, f.hip_y - f.shoe_height, p.leg_radius);
    }
    for (float side : {-1.0f, 1.0f}) {
        // The shoe takes the leg's pivot and sign, not its own, so it stays attached as the leg
        // swings.
        const Vec3 hip{side * f.hip_x, f.hip_y, 0};
        begin(b, side < 0 ? CharacterPart::LEFT_SHOE : CharacterPart::RIGHT_SHOE, hip, side < 0 ? -1.0f : 1.0f);
        const Vec3 size{p.leg_radius * 2 + 0.02f, f.shoe_height, p.shoe_length};
        // The heel lies 0.01 behind the back of the leg and the rest of the length points forward:
        // by default z runs from -0.085 to 0.155.
        b.add_box({hip.x, f.shoe_height * 0.5f, p.shoe_length * 0.5f - p.leg_radius - 0.01f}, size);
    }
}
} // namespace

Mesh make_character(const CharacterProportions& proportions, CharacterDetail detail) {
    const Frame f = frame_for(proportions, detail);
    MeshBuilder builder(detail == CharacterDetail::NEAR ? "character" : "character_far");
    add_torso(builder, f);
    add_hat(builder, f);
    add_limbs(builder, f);
    return builder.finish();
}

} // namespace engine
