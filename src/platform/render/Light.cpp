/*
 * Keeps the light in its world's RenderSystem list while enabled, with m_render_slot holding its
 * index there.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

void Light::on_enable() {
    world().system<RenderSystem>().enlist(*this, m_render_slot);
}

void Light::on_disable() {
    world().system<RenderSystem>().withdraw(*this, m_render_slot);
}

} // namespace engine
