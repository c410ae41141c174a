#include "platform/render/RenderSystem.h"

#include "platform/render/CharacterModel.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

RenderSystem::RenderSystem(World& world) : m_world(&world) {}

void RenderSystem::enlist(MeshRenderer& renderer, size_t& slot) { add(m_renderers, renderer, slot); }
void RenderSystem::enlist(CharacterModel& model, size_t& slot) { add(m_character_models, model, slot); }
void RenderSystem::enlist(Light& light, size_t& slot) { add(m_lights, light, slot); }
void RenderSystem::withdraw(MeshRenderer& renderer, size_t& slot) { drop(m_renderers, renderer, slot); }
void RenderSystem::withdraw(CharacterModel& model, size_t& slot) { drop(m_character_models, model, slot); }
void RenderSystem::withdraw(Light& light, size_t& slot) { drop(m_lights, light, slot); }

} // namespace engine
