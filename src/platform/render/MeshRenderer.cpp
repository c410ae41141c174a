/*
 * Enters the renderer in its world's RenderSystem list on enable and takes it out on disable,
 * through m_render_slot.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

void MeshRenderer::on_enable() {
    world().system<RenderSystem>().enlist(*this, m_render_slot);
}

void MeshRenderer::on_disable() {
    world().system<RenderSystem>().withdraw(*this, m_render_slot);
}

} // namespace engine
