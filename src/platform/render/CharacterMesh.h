#pragma once
// The low-poly character: one mesh of named parts (head, face, body with its T-shirt, jacket, trousers,
// hat, arms, hands, legs and shoes), so the client colours each part from its own material in one
// instanced draw and swings the arms (with their hands) and legs about their shoulder and hip pivots.
//
// The character stands on the origin facing +z (its right is +x); proportions are parameters, so the ten
// characters can differ in build from the same generator. In the genre's toy-like style the head is drawn
// larger than life (HEAD_SCALE times head_radius), with two eyes and a mouth looking forwards, and the
// torso is rounded with sloping shoulders. The face is the only part with vertex tints: on a white
// material its eyes are white with dark pupils and its mouth rose. Near detail stays within 500
// triangles, far detail within 250. Part numbers are the CharacterPart values, in that order, for every
// character mesh; a part's name is character_part_name(part). Use MeshLibrary::character to share one
// mesh per build.

#include "platform/render/Mesh.h"

#include <string_view>

namespace engine {

/// The parts of a character mesh, in part-number order.
enum class CharacterPart : uint8_t {
    HEAD,
    BODY,     ///< the torso, where the T-shirt shows
    JACKET,   ///< open panels over the torso's back and sides
    TROUSERS, ///< the hips
    HAT,
    LEFT_ARM,
    RIGHT_ARM,
    LEFT_LEG,
    RIGHT_LEG,
    LEFT_SHOE,
    RIGHT_SHOE,
    FACE,      ///< eyes and mouth, tinted in the mesh
    LEFT_HAND, ///< swings with its arm
    RIGHT_HAND,
};
constexpr size_t CHARACTER_PART_COUNT = 14;

/// "head", "body", "jacket", "trousers", "hat", "left_arm", ..., "face", "left_hand", "right_hand"
/// ("" out of range).
std::string_view character_part_name(CharacterPart part);

/// How finely a character is built: NEAR for the close crowd, FAR for the distance.
enum class CharacterDetail : uint8_t { NEAR, FAR };
constexpr size_t CHARACTER_NEAR_TRIANGLE_BUDGET = 500;
constexpr size_t CHARACTER_FAR_TRIANGLE_BUDGET = 250;
/// How much larger than head_radius the head is drawn.
constexpr float HEAD_SCALE = 1.3f;

/// A character's build, in metres. Values below small minimums are raised to them.
struct CharacterProportions {
    float leg_length = 0.80f;   ///< sole to hip
    float torso_length = 0.58f; ///< hip to shoulder
    float torso_width = 0.42f;
    float torso_depth = 0.24f; ///< back to front
    float head_radius = 0.14f; ///< before HEAD_SCALE
    float arm_length = 0.60f;  ///< shoulder to hand
    float arm_radius = 0.055f;
    float leg_radius = 0.075f;
    float shoe_length = 0.24f; ///< heel to toe
    float hat_height = 0.12f;  ///< crown height above the brim
    float hat_brim = 0.05f;    ///< how far the brim reaches past the head
    float jacket_thickness = 0.025f;
    constexpr bool operator==(const CharacterProportions&) const = default;
};

/// A character mesh of the given build and detail, with CHARACTER_PART_COUNT parts.
Mesh make_character(const CharacterProportions& proportions = {}, CharacterDetail detail = CharacterDetail::NEAR);

} // namespace engine
