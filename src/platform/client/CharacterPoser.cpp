/*
 * Turns animation state into limb angles once per frame and looks them up again by position.
 * `gather` fills a list sorted by the bit patterns of each model's position, and `find` searches
 * it by the translation of a world matrix. A model moved between the two calls no longer matches
 * and gets the fallback swing.
 */
#include "platform/client/CharacterPoser.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {
constexpr float TWO_PI = 2.0f * PI;

// The nearest enabled Animator wins; a disabled one is passed over and the search goes on upwards.
const Animator* animator_of(const Object& object) {
    for (const Object* node = &object; node != nullptr; node = node->parent()) {
        if (const auto* animator = node->get_component<Animator>(); animator != nullptr && animator->is_active_and_enabled()) {
            return animator;
        }
    }
    return nullptr;
}
} // namespace

CharacterPose pose_for_state(std::string_view state, float normalized_time, float fallback_swing) {
    // Keeps the fraction so looping states repeat: time 2.25 gives 0.25, where the walk is at its
    // full 32 degrees.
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
        // Clamped rather than wrapped, so a finished punch stays at rest instead of starting
        // again.
        return {.swing = 0.0f, .punch = std::sin(PI * t)};
    }
    if (state == "Idle") {
        return {.swing = 0.0f, .punch = 0.0f, .breathe = 0.5f - 0.5f * std::cos(TWO_PI * cycle)};
    }
    if (state == "JumpingDown") {
        return {.swing = 18.0f * std::sin(PI * clamp(normalized_time, 0.0f, 1.0f))};
    }
    return {.swing = fallback_swing};
}

// Comparing bits gives a strict order for any float, but 0.0 and -0.0 become different keys.
CharacterPoser::Key CharacterPoser::key_of(Vec3 position) {
    return {std::bit_cast<uint32_t>(position.x), std::bit_cast<uint32_t>(position.y),
            std::bit_cast<uint32_t>(position.z)};
}

void CharacterPoser::gather(World& world) {
    m_poses.clear();
    for (const CharacterModel* model : world.system<RenderSystem>().character_models()) {
        if (!model->is_active_and_enabled()) {
            continue;
        }
        CharacterPose pose{.swing = model->limb_swing};
        if (const Animator* animator = animator_of(model->object())) {
            pose = pose_for_state(animator->current_state_name(), animator->normalized_time(), model->limb_swing);
        }
        m_poses.push_back({key_of(model->object().position()), pose});
    }
    // The binary search in `find` relies on this order.
    std::sort(m_poses.begin(), m_poses.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

CharacterPose CharacterPoser::find(const Mat4& world_matrix, float fallback_swing) const {
    const Key key = key_of({world_matrix.m[12], world_matrix.m[13], world_matrix.m[14]});
    const auto found = std::lower_bound(m_poses.begin(), m_poses.end(), key,
                                        [](const Entry& entry, const Key& wanted) { return entry.key < wanted; });
    // The search stops at the first key not below the wanted one, which may be another model's,
    // hence the equality test.
    return found != m_poses.end() && found->key == key ? found->pose : CharacterPose{.swing = fallback_swing};
}

} // namespace engine
