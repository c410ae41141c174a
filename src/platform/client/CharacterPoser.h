#pragma once
// Character poses for drawing: how far each character's limbs swing, whether it throws a punch and how
// deep it breathes, read from its animation state each frame.
//
// A character with an Animator (on the model's object or an ancestor) takes its pose from the current
// state and normalized time: walking states swing the legs and arms, the fight state throws the right
// arm forward and back, idle breathes. Without an Animator, or in a state with no pose of its own, the
// model's `limb_swing` (set by whoever animates it) is used as is. `gather` runs once per frame before
// drawing; `find` then gives the pose of the model drawn at a world matrix. Draw lists carry no model
// pointer, so instances are matched to models by their exact world position (both come from the same
// pose); two models at the very same spot share a pose. Reads the world; changes nothing.

#include "platform/base/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// What the shader needs to pose one character.
struct CharacterPose {
    float swing = 0.0f;   ///< degrees each swinging limb turns, signed per limb by the mesh
    float punch = 0.0f;   ///< 0 at rest, 1 with the punching arm straight out
    float breathe = 0.0f; ///< 0 to 1: how far the upper body has risen
};

/// The pose of a character in STATE at NORMALIZED_TIME; states without a pose keep FALLBACK_SWING.
CharacterPose pose_for_state(std::string_view state, float normalized_time, float fallback_swing);

class CharacterPoser {
  public:
    /// Largest swing of the walk, degrees.
    static constexpr float WALK_SWING = 32.0f;

    /// Reads the pose of every enabled character model of WORLD.
    void gather(World& world);
    /// The pose of the model drawn at WORLD_MATRIX; FALLBACK_SWING alone when no model matches.
    [[nodiscard]] CharacterPose find(const Mat4& world_matrix, float fallback_swing) const;
    /// Models posed by the last gather.
    [[nodiscard]] size_t size() const { return m_poses.size(); }

  private:
    struct Key {
        uint32_t x = 0, y = 0, z = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        Key key;
        CharacterPose pose;
    };
    static Key key_of(Vec3 position);
    std::vector<Entry> m_poses; ///< sorted by key; keeps its capacity from frame to frame
};

} // namespace engine
