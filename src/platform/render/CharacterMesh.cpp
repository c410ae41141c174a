#include "platform/render/CharacterMesh.h"

#include "platform/render/internal/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

using render_internal::MeshBuilder;
using render_internal::ProfilePoint;

std::string_view character_part_name(CharacterPart part) {
    static constexpr std::array<std::string_view, CHARACTER_PART_COUNT> NAMES = {
        "head",     "body",      "jacket",    "trousers",   "hat",  "left_arm",  "right_arm",
        "left_leg", "right_leg", "left_shoe", "right_shoe", "face", "left_hand", "right_hand"};
    const auto index = size_t(part);
    return index < NAMES.size() ? NAMES[index] : std::string_view{};
}

namespace {
constexpr float MINIMUM_SIZE = 0.01f;
constexpr float OVERLAP = 0.004f;
/// Face tints, over the face's white material.
constexpr Color EYE_WHITE = Color::white();
constexpr Color PUPIL{0.08f, 0.08f, 0.12f, 1.0f};
constexpr Color MOUTH{0.62f, 0.26f, 0.28f, 1.0f};
/// Arms hang a little away from the body, as a toy figure's do.
constexpr float ARM_SPREAD_DEGREES = 5.0f;

CharacterProportions sanitized(CharacterProportions p) {
    for (float* value :
         {&p.leg_length, &p.torso_length, &p.torso_width, &p.torso_depth, &p.head_radius, &p.arm_length, &p.arm_radius,
          &p.leg_radius, &p.shoe_length, &p.hat_height, &p.hat_brim, &p.jacket_thickness}) {
        *value = std::max(*value, MINIMUM_SIZE);
    }
    return p;
}

/// Heights and offsets shared by the part builders.
struct Frame {
    CharacterProportions p;
    bool near = true;
    float shoe_height = 0.08f;
    float head_radius = 0.0f; ///< as drawn
    float hip_y = 0.0f;
    float waist_y = 0.0f;
    float shoulder_y = 0.0f;
    float head_y = 0.0f;
    float hip_x = 0.0f;
    float arm_x = 0.0f;
    float hand_radius = 0.0f;
    Vec3 jacket_radii; ///< the torso's half width and half depth over the jacket (y unused: 1)
};

Frame frame_for(const CharacterProportions& proportions, CharacterDetail detail) {
    Frame f;
    f.p = sanitized(proportions);
    f.near = detail == CharacterDetail::NEAR;
    f.head_radius = f.p.head_radius * HEAD_SCALE;
    f.hip_y = f.p.leg_length;
    f.waist_y = f.hip_y + std::min(0.12f, f.p.torso_length * 0.25f);
    f.shoulder_y = f.hip_y + f.p.torso_length;
    f.head_y = f.shoulder_y + f.head_radius * 0.9f;
    f.hip_x = f.p.torso_width * 0.25f;
    // The arm's top sinks a little into the shoulder, so the two meet.
    f.arm_x = f.p.torso_width * 0.5f + f.p.jacket_thickness + f.p.arm_radius * 0.6f;
    f.hand_radius = f.p.arm_radius * 1.35f;
    f.jacket_radii = {f.p.torso_width * 0.5f + f.p.jacket_thickness, 1.0f,
                      f.p.torso_depth * 0.5f + f.p.jacket_thickness};
    return f;
}

void begin(MeshBuilder& b, CharacterPart part, Vec3 pivot = {}, float swing = 0.0f) {
    b.begin_part(std::string(character_part_name(part)), pivot, swing);
}

/// The turn that takes +y to DIRECTION (a unit vector not pointing straight down).
Quat turning_up_to(Vec3 direction) {
    const Vec3 axis = Vec3::up().cross(direction);
    if (axis.length_squared() < 1e-12f) {
        return {};
    }
    const float degrees = std::acos(clamp(direction.y, -1.0f, 1.0f)) / DEGREES_TO_RADIANS;
    return Quat::angle_axis(degrees, axis);
}

/// A unit vector YAW degrees to the character's left or right (+x) of forward and PITCH degrees up.
Vec3 facing(float yaw, float pitch) {
    const float y = yaw * DEGREES_TO_RADIANS;
    const float p = pitch * DEGREES_TO_RADIANS;
    return {std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
}

/// A sphere as a solid of revolution: SEGMENTS around, BANDS from pole to pole, stretched by SCALE.
void add_round(MeshBuilder& b, Vec3 centre, float radius, int segments, int bands, Vec3 scale = {1, 1, 1}) {
    std::array<ProfilePoint, 9> profile{};
    bands = std::clamp(bands, 2, int(profile.size()) - 1);
    for (int i = 0; i <= bands; ++i) {
        const float angle = PI * float(i) / float(bands);
        // Exact zeros at the poles, so the builder closes them as points.
        const float ring = i == 0 || i == bands ? 0.0f : radius * std::sin(angle);
        profile[size_t(i)] = {ring, -radius * std::cos(angle)};
    }
    b.add_lathe(centre, std::span(profile.data(), size_t(bands) + 1), segments, {.scale = scale});
}

/// A flat lens lying on a round surface: a disc of RADIUS (stretched by WIDE across and TALL up) whose
/// middle sits at AT and bulges out along OUTWARD by FRONT, with a shallow back sunk into the surface.
void add_lens(MeshBuilder& b, Vec3 at, Vec3 outward, float radius, float front, float back, float wide, float tall,
              int segments) {
    const ProfilePoint profile[] = {{0.0f, -back}, {radius, 0.0f}, {0.0f, front}};
    b.add_lathe(at, profile, segments, {.scale = {wide, 1.0f, tall}, .rotation = turning_up_to(outward)});
}

/// A vertical limb from TOP down LENGTH, turned by TILT about TOP: a tapered cylinder near (rounded on top
/// when ROUNDED_TOP), a box far.
void add_limb(MeshBuilder& b, const Frame& f, Vec3 top, float length, float radius, Quat tilt, bool rounded_top) {
    if (f.near) {
        const ProfilePoint rounded[] = {{radius * 0.9f, -length}, {radius, 0.0f}, {0.0f, radius * 0.45f}};
        const ProfilePoint straight[] = {{radius * 0.85f, -length}, {radius, 0.0f}};
        if (rounded_top) {
            b.add_lathe(top, rounded, 6, {.rotation = tilt});
        } else {
            b.add_lathe(top, straight, 6, {.rotation = tilt});
        }
    } else {
        b.add_box(top + tilt.rotate({0, -length * 0.5f, 0}), {radius * 2, length, radius * 2}, tilt);
    }
}

void add_head(MeshBuilder& b, const Frame& f) {
    begin(b, CharacterPart::HEAD);
    const Vec3 centre{0, f.head_y, 0};
    // A little taller than wide and shallower than wide, like a face.
    const Vec3 shape{1.0f, 1.05f, 0.96f};
    if (f.near) {
        add_round(b, centre, f.head_radius, 12, 6, shape);
    } else {
        add_round(b, centre, f.head_radius, 6, 3, shape);
    }
}

void add_face(MeshBuilder& b, const Frame& f) {
    begin(b, CharacterPart::FACE);
    const float r = f.head_radius;
    const Vec3 centre{0, f.head_y, 0};
    // Depth of the face in each direction, with the head's shape and its facets taken into account.
    const auto on_head = [&](Vec3 direction) { return centre + direction.scaled({1.0f, 1.05f, 0.96f}) * (r * 0.95f); };
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 look = facing(side * 20.0f, 6.0f);
        const Vec3 at = on_head(look);
        if (f.near) {
            b.set_tint(EYE_WHITE);
            add_lens(b, at, look, r * 0.21f, r * 0.06f, r * 0.2f, 0.85f, 1.15f, 6);
            b.set_tint(PUPIL);
            add_lens(b, at + look * (r * 0.045f), look, r * 0.15f, r * 0.05f, r * 0.04f, 0.8f, 1.1f, 6);
        } else {
            b.set_tint(PUPIL);
            add_lens(b, at, look, r * 0.16f, r * 0.08f, r * 0.2f, 0.85f, 1.2f, 4);
        }
    }
    if (f.near) {
        const Vec3 down = facing(0.0f, -24.0f);
        b.set_tint(MOUTH);
        add_lens(b, on_head(down), down, r * 0.2f, r * 0.05f, r * 0.2f, 1.0f, 0.3f, 6);
    }
    b.set_tint(Color::white());
}

void add_shirt(MeshBuilder& b, const Frame& f) {
    const CharacterProportions& p = f.p;
    begin(b, CharacterPart::BODY);
    // The T-shirt shows down the front, where the open jacket parts.
    const float shirt_top = f.shoulder_y - 0.06f;
    const float front = f.jacket_radii.z * 0.93f + OVERLAP;
    b.add_box({0, (f.waist_y + shirt_top) * 0.5f, front - p.torso_depth * 0.25f},
              {p.torso_width * 0.4f, shirt_top - f.waist_y, p.torso_depth * 0.5f});
}

void add_jacket(MeshBuilder& b, const Frame& f) {
    const float t = f.p.jacket_thickness;
    const float height = f.shoulder_y - f.waist_y;
    begin(b, CharacterPart::JACKET);
    // The jacket is the torso's rounded outside: narrower at the waist, widest at the chest, sloping in
    // from the shoulders to the neck.
    const Vec3 base{0, f.waist_y, 0};
    if (f.near) {
        const ProfilePoint profile[] = {
            {0.9f, -t}, {1.0f, height * 0.5f}, {0.98f, height - 0.03f}, {0.55f, height + 0.04f}};
        // Turned by half a segment, so that a flat face, not an edge, looks forwards over the T-shirt.
        b.add_lathe(base, profile, 8, {.scale = f.jacket_radii, .half_segment = true});
    } else {
        const ProfilePoint profile[] = {{0.92f, -t}, {1.0f, height - 0.03f}, {0.55f, height + 0.04f}};
        b.add_lathe(base, profile, 6, {.scale = f.jacket_radii});
    }
}

void add_trousers(MeshBuilder& b, const Frame& f) {
    const CharacterProportions& p = f.p;
    begin(b, CharacterPart::TROUSERS);
    const float hips_bottom = f.hip_y - 0.07f;
    const float hips_height = f.waist_y + OVERLAP - hips_bottom;
    if (f.near) {
        const ProfilePoint profile[] = {{1.0f, 0.0f}, {1.0f, hips_height}};
        b.add_lathe({0, hips_bottom, 0}, profile, 6,
                    {.scale = {p.torso_width * 0.5f + OVERLAP, 1.0f, p.torso_depth * 0.5f + OVERLAP}});
    } else {
        b.add_box({0, hips_bottom + hips_height * 0.5f, 0},
                  {p.torso_width + OVERLAP, hips_height, p.torso_depth + OVERLAP});
    }
}

void add_hat(MeshBuilder& b, const Frame& f) {
    const CharacterProportions& p = f.p;
    begin(b, CharacterPart::HAT);
    const float r = f.head_radius;
    const Vec3 base{0, f.head_y + r * 0.6f, 0};
    const int segments = f.near ? 8 : 6;
    const float crown = r * 0.86f;
    const ProfilePoint crown_profile[] = {{crown, 0.0f}, {crown * 0.9f, p.hat_height * HEAD_SCALE}};
    b.add_lathe(base, crown_profile, segments);
    const float brim = r + p.hat_brim;
    const ProfilePoint brim_profile[] = {{brim, -0.01f}, {brim, 0.01f}};
    b.add_lathe(base, brim_profile, segments);
}

/// Where a shoulder is and how its arm hangs.
struct Shoulder {
    Vec3 pivot;
    Quat spread;
    float sleeve = 0.0f; ///< shoulder to wrist
    float swing = 0.0f;
};

Shoulder shoulder_of(const Frame& f, float side) {
    const CharacterProportions& p = f.p;
    // Arms swing opposite to the leg on their side, as in walking; a hand swings with its arm.
    return {.pivot = {side * f.arm_x, f.shoulder_y - p.arm_radius, 0},
            .spread = Quat::angle_axis(side * ARM_SPREAD_DEGREES, Vec3::forward()),
            .sleeve = std::max(p.arm_length - f.hand_radius, MINIMUM_SIZE),
            .swing = side < 0 ? 1.0f : -1.0f};
}

void add_arms(MeshBuilder& b, const Frame& f) {
    for (float side : {-1.0f, 1.0f}) {
        const Shoulder s = shoulder_of(f, side);
        begin(b, side < 0 ? CharacterPart::LEFT_ARM : CharacterPart::RIGHT_ARM, s.pivot, s.swing);
        add_limb(b, f, s.pivot, s.sleeve, f.p.arm_radius, s.spread, true);
    }
}

void add_hands(MeshBuilder& b, const Frame& f) {
    for (float side : {-1.0f, 1.0f}) {
        const Shoulder s = shoulder_of(f, side);
        begin(b, side < 0 ? CharacterPart::LEFT_HAND : CharacterPart::RIGHT_HAND, s.pivot, s.swing);
        const Vec3 hand = s.pivot + s.spread.rotate({0, -(s.sleeve + f.hand_radius * 0.6f), 0});
        if (f.near) {
            b.add_icosphere(hand, f.hand_radius, 0);
        } else {
            const ProfilePoint ball[] = {{0.0f, -f.hand_radius}, {f.hand_radius, 0.0f}, {0.0f, f.hand_radius}};
            b.add_lathe(hand, ball, 4);
        }
    }
}

void add_legs(MeshBuilder& b, const Frame& f) {
    const CharacterProportions& p = f.p;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 hip{side * f.hip_x, f.hip_y, 0};
        begin(b, side < 0 ? CharacterPart::LEFT_LEG : CharacterPart::RIGHT_LEG, hip, side < 0 ? -1.0f : 1.0f);
        add_limb(b, f, hip, f.hip_y - f.shoe_height, p.leg_radius, {}, false);
    }
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 hip{side * f.hip_x, f.hip_y, 0};
        begin(b, side < 0 ? CharacterPart::LEFT_SHOE : CharacterPart::RIGHT_SHOE, hip, side < 0 ? -1.0f : 1.0f);
        const Vec3 size{p.leg_radius * 2 + 0.02f, f.shoe_height, p.shoe_length};
        b.add_box({hip.x, f.shoe_height * 0.5f, p.shoe_length * 0.5f - p.leg_radius - 0.01f}, size);
    }
}
} // namespace

Mesh make_character(const CharacterProportions& proportions, CharacterDetail detail) {
    const Frame f = frame_for(proportions, detail);
    MeshBuilder builder(detail == CharacterDetail::NEAR ? "character" : "character_far");
    // Parts in CharacterPart order.
    add_head(builder, f);
    add_shirt(builder, f);
    add_jacket(builder, f);
    add_trousers(builder, f);
    add_hat(builder, f);
    add_arms(builder, f);
    add_legs(builder, f);
    add_face(builder, f);
    add_hands(builder, f);
    return builder.finish();
}

} // namespace engine
