#pragma once
// The low-poly character: one mesh of named parts (head, body with its T-shirt, jacket, trousers, hat,
// arms, legs and shoes), so the client colours each part from its own material in one instanced draw and
// swings the arms and legs about their shoulder and hip pivots.
//
// The character stands on the origin facing +z (its right is +x); proportions are parameters, so the ten
// characters can differ in build from the same generator. Near detail stays within 500 triangles, far
// detail within 250. Part numbers are the CharacterPart values, in that order, for every character mesh;
// a part's name is character_part_name(part). Use MeshLibrary::character to share one mesh per build.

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
};
constexpr size_t CHARACTER_PART_COUNT = 11;

/// "head", "body", "jacket", "trousers", "hat", "left_arm", ... ("" out of range).
std::string_view character_part_name(CharacterPart part);

/// How finely a character is built: NEAR for the close crowd, FAR for the distance.
enum class CharacterDetail : uint8_t { NEAR, FAR };
constexpr size_t CHARACTER_NEAR_TRIANGLE_BUDGET = 500;
constexpr size_t CHARACTER_FAR_TRIANGLE_BUDGET = 250;

/// A character's build, in metres. Values below small minimums are raised to them.
struct CharacterProportions {
    float leg_length = 0.80f;      ///< sole to hip
    float torso_length = 0.58f;    ///< hip to shoulder
    float torso_width = 0.42f;
    float torso_depth = 0.24f;     ///< back to front
    float head_radius = 0.14f;
    float arm_length = 0.60f;      ///< shoulder to hand
    float arm_radius = 0.055f;
    float leg_radius = 0.075f;
    float shoe_length = 0.24f;     ///< heel to toe
    float hat_height = 0.12f;      ///< crown height above the brim
    float hat_brim = 0.05f;        ///< how far the brim reaches past the head
    float jacket_thickness = 0.025f;
    constexpr bool operator==(const CharacterProportions&) const = default;
};

/// A character mesh of the given build and detail, with CHARACTER_PART_COUNT parts.
Mesh make_character(const CharacterProportions& proportions = {}, CharacterDetail detail = CharacterDetail::NEAR);

} // namespace engine
