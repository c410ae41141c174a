/*
 * Keeps the lists of active components, each of which stores its own index so that leaving needs
 * no search. The typed lists share add and drop; labels are plain Components whose slot cannot be
 * reached by type, so a parallel list keeps the address of each slot.
 */
#include "platform/render/RenderSystem.h"

#include "platform/render/CharacterModel.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

RenderSystem::RenderSystem(World& world) : m_world(&world) {}

void RenderSystem::enlist(MeshRenderer& renderer, size_t& slot) {
    add(m_renderers, renderer, slot);
}
void RenderSystem::enlist(CharacterModel& model, size_t& slot) {
    add(m_character_models, model, slot);
}
void RenderSystem::enlist(Light& light, size_t& slot) {
    add(m_lights, light, slot);
}
void RenderSystem::withdraw(MeshRenderer& renderer, size_t& slot) {
    drop(m_renderers, renderer, slot);
}
void RenderSystem::withdraw(CharacterModel& model, size_t& slot) {
    drop(m_character_models, model, slot);
}
void RenderSystem::withdraw(Light& light, size_t& slot) {
    drop(m_lights, light, slot);
}

void RenderSystem::enlist_label(Component& label, size_t& slot) {
    if (slot < m_labels.size() && m_labels[slot] == &label) {
        return;
    }
    slot = m_labels.size();
    m_labels.push_back(&label);
    m_label_slots.push_back(&slot);
}

void RenderSystem::withdraw_label(Component& label, size_t& slot) {
    // A label that is not enlisted, such as one withdrawn twice, changes nothing.
    if (slot >= m_labels.size() || m_labels[slot] != &label) {
        return;
    }
    // The last label fills the gap in both lists: with A, B, C enlisted, removing A puts C at 0
    // and sets C's slot to 0.
    m_labels[slot] = m_labels.back();
    m_label_slots[slot] = m_label_slots.back();
    *m_label_slots[slot] = slot;
    m_labels.pop_back();
    m_label_slots.pop_back();
    // Must come after the move: when the label is itself the last one, the line that updates the
    // moved slot writes to this same variable.
    slot = SIZE_MAX;
}

} // namespace engine
