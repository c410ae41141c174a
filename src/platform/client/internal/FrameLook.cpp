#include "platform/client/internal/FrameLook.h"

#include "platform/client/internal/CharacterPoser.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

namespace engine::client_internal {

namespace {
/// Nearest depth a breath is measured at: nothing closer is drawn.
constexpr float NEAREST_DEPTH = 0.001f;

/// How many BREATHE_STEP_PIXELS a breath BREATHE deep (0 to 1) lifts the chest of INSTANCE on
/// LIST's screen: the model's own rise times its scale, projected at the instance's depth.
int32_t breath_steps(const DrawList& list, const DrawInstance& instance, float breathe) {
    const Vec3 up{instance.world.m[4], instance.world.m[5], instance.world.m[6]}; // the model's y axis in the world
    const float rise = CharacterPoser::BREATHE_RISE * up.length() * breathe;
    const float pixels_per_unit =
        list.projection.m[5] * float(list.screen.height) * 0.5f / std::max(instance.depth, NEAREST_DEPTH);
    return int32_t(std::floor(rise * pixels_per_unit / FrameLook::BREATHE_STEP_PIXELS));
}
} // namespace

void FrameLook::add_bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
    }
}

void FrameLook::add_text(std::string_view text) {
    add(text.size());
    add_bytes(text.data(), text.size());
}

void FrameLook::add_size(int width, int height) {
    add(width);
    add(height);
}

// Field by field: struct padding would make equal frames differ.
void FrameLook::add_scene(World& world, const DrawList& list) {
    add(list.view.m);
    add(list.projection.m);
    add(list.clear_color);
    add(list.lighting.sun_direction);
    add(list.lighting.sun_color);
    add(list.lighting.sun_intensity);
    add(list.lighting.ambient);
    for (const DrawBatch& batch : list.batches()) {
        add(batch.mesh);
        add(batch.first_instance);
        add(batch.instance_count);
        add(batch.transparent);
        if (batch.material != nullptr) {
            add(batch.material->color);
            add(batch.material->emission);
        }
    }
    for (const DrawInstance& instance : list.instances()) {
        add(instance.world.m);
        add(instance.palette_first);
        const CharacterPose pose = CharacterPoser::pose_of(instance.model, instance.limb_swing);
        add(pose.swing);
        add(pose.punch);
        add(breath_steps(list, instance, pose.breathe));
    }
    for (const Color& color : list.palette()) {
        add(color);
    }
    for (const BlobShadow& shadow : list.shadows()) {
        add(shadow.position);
        add(shadow.radius);
    }
    for (const Component* enlisted : world.system<RenderSystem>().labels()) {
        const auto* label = static_cast<const TextLabel*>(enlisted); // only TextLabel enlists as a label
        if (!label->in_interface()) {
            add_text(label->text);
            add(label->object().position());
            add(label->color);
            add(label->font_size);
            add(label->outline);
        }
    }
}

void FrameLook::add_interface(const QuadBatch& quads) {
    for (const QuadInstance& quad : quads.quads()) {
        add(quad.rect);
        add(quad.uv);
        add(quad.color);
        add(quad.outline);
        add(quad.params);
    }
}

} // namespace engine::client_internal
