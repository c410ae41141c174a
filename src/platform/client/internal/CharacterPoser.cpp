/*
 * Turns an animation state's name and time into pose numbers by formula, keeping nothing between
 * calls. `pose_of` finds the animator and passes its state to `pose_for_state`, which matches
 * names exactly.
 */
#include "platform/client/internal/CharacterPoser.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/RenderSystem.h"

#include <cmath>

namespace engine::client_internal {

namespace {
constexpr float TWO_PI = 2.0f * PI;

// The nearest active and enabled animator wins; a disabled one is passed over, so an ancestor's
// can still apply.
const Animator* animator_of(const Object& object) {
    for (const Object* node = &object; node != nullptr; node = node->parent()) {
        if (const auto* animator = node->get_component<Animator>();
            animator != nullptr && animator->is_active_and_enabled()) {
            return animator;
        }
    }
    return nullptr;
}
} // namespace

CharacterPose pose_for_state(std::string_view state, float normalized_time, float fallback_swing) {
    // Keeps the fraction, so looping states repeat: 2.25 gives 0.25, where the walk peaks at 32
    // degrees.
    const float cycle = normalized_time - std::floor(normalized_time);
    if (state == "Walking") {
        return {.swing = CharacterPoser::WALK_SWING * std::sin(TWO_PI * cycle)};
    }
    if (state == "StrutWalking") {
        // A strut: a longer, prouder stride.
        return {.swing = CharacterPoser::WALK_SWING * 1.25f * std::sin(TWO_PI * cycle)};
    }
    if (state == "Fight") {
        // Out and back once over the clip; the hit lands midway.
        const float t = clamp(normalized_time, 0.0f, 1.0f);
        // Half a sine: 0 at the start, 1 at t = 0.5, 0 again from t = 1 on, thanks to the clamp.
        return {.swing = 0.0f, .punch = std::sin(PI * t)};
    }
    if (state == "Idle") {
        // Starts at 0, peaks at 1 mid-cycle and returns to 0, so the loop has no jump.
        return {.swing = 0.0f, .punch = 0.0f, .breathe = 0.5f - 0.5f * std::cos(TWO_PI * cycle)};
    }
    if (state == "JumpingDown") {
        return {.swing = 18.0f * std::sin(PI * clamp(normalized_time, 0.0f, 1.0f))};
    }
    return {.swing = fallback_swing};
}

CharacterPose CharacterPoser::pose_of(const CharacterModel* model, float fallback_swing) {
    if (model == nullptr) {
        return {.swing = fallback_swing};
    }
    if (const Animator* animator = animator_of(model->object())) {
        // An unmatched state gets the model's own swing; the `fallback_swing` argument counts only
        // without a model.
        return pose_for_state(animator->current_state_name(), animator->normalized_time(), model->limb_swing);
    }
    return {.swing = model->limb_swing};
}

} // namespace engine::client_internal
