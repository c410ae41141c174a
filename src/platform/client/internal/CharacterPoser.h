#pragma once
// Character poses for drawing: how far each character's limbs swing, whether it throws a punch and how
// deep it breathes, read from its animation state each frame.
//
// A character with an Animator (on the model's object or an ancestor) takes its pose from the current
// state and normalized time: walking states swing the legs and arms, the fight state throws the right
// arm forward and back, idle breathes. Without an Animator, or in a state with no pose of its own, the
// model's `limb_swing` (set by whoever animates it) is used as is. Each drawn instance names its model, so
// the pose is read when the instance is drawn. Reads the world; changes nothing.

#include "platform/base/Math.h"

#include <string_view>

namespace engine {
class CharacterModel;
}

namespace engine::client_internal {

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
    /// How far a full breath lifts the upper body, in the model's own units (the scene shader's too).
    static constexpr float BREATHE_RISE = 0.012f;

    /// The pose of MODEL now; FALLBACK_SWING alone without a model.
    [[nodiscard]] static CharacterPose pose_of(const CharacterModel* model, float fallback_swing);
};

} // namespace engine::client_internal
