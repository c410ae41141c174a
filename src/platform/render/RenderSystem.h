#pragma once
// The world's rendering data: the screen size, the default lighting, the scene's materials, and the
// lists of active renderers, character models, lights and text labels that each frame is drawn from.
//
// Made on first use by `world.system<RenderSystem>()`. Renderers, models, lights and labels enlist
// themselves when they become active and enabled and leave when they are disabled or removed, so
// drawing walks only what can be seen, without searching the world. Labels are the interface layer's
// TextLabel components, kept here as plain components because this layer sits below the interface;
// only TextLabel enlists, so the client reads each entry as one. The client sets `screen` from its
// window; everything else reads it. Nothing here draws or touches GL. Main thread only.

#include "platform/core/System.h"
#include "platform/render/Material.h"
#include "platform/render/Screen.h"

#include <cstddef>
#include <vector>

namespace engine {

class World;
class Component;
class MeshRenderer;
class CharacterModel;
class Light;

class RenderSystem : public System {
  public:
    explicit RenderSystem(World& world);

    Screen screen;          ///< the drawing target in pixels (set by the client)
    SceneLighting lighting; ///< used when no Light is active; its ambient colour always applies

    /// The materials of this world's scenes.
    [[nodiscard]] MaterialLibrary& materials() { return m_materials; }
    [[nodiscard]] World& world() const { return *m_world; }

    [[nodiscard]] const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    [[nodiscard]] const std::vector<CharacterModel*>& character_models() const { return m_character_models; }
    [[nodiscard]] const std::vector<Light*>& lights() const { return m_lights; }
    /// Active, enabled text labels (TextLabel), world-space and interface alike, in no particular order.
    [[nodiscard]] const std::vector<Component*>& labels() const { return m_labels; }

    /// Called by the components when they become active and enabled; SLOT is the component's own index.
    void enlist(MeshRenderer& renderer, size_t& slot);
    void enlist(CharacterModel& model, size_t& slot);
    void enlist(Light& light, size_t& slot);
    /// Called by a TextLabel when it becomes active and enabled; SLOT (its own index) must live as long as it.
    void enlist_label(Component& label, size_t& slot);
    /// Called by the components when they are disabled or removed.
    void withdraw(MeshRenderer& renderer, size_t& slot);
    void withdraw(CharacterModel& model, size_t& slot);
    void withdraw(Light& light, size_t& slot);
    void withdraw_label(Component& label, size_t& slot);

  private:
    template <class T> static void add(std::vector<T*>& list, T& item, size_t& slot) {
        if (slot < list.size() && list[slot] == &item) {
            return;
        }
        slot = list.size();
        list.push_back(&item);
    }
    // Swap-with-last removal; the moved component's slot follows it.
    template <class T> static void drop(std::vector<T*>& list, T& item, size_t& slot) {
        if (slot >= list.size() || list[slot] != &item) {
            return;
        }
        T* last = list.back();
        list[slot] = last;
        last->m_render_slot = slot;
        list.pop_back();
        slot = SIZE_MAX;
    }

    World* m_world;
    MaterialLibrary m_materials;
    std::vector<MeshRenderer*> m_renderers;
    std::vector<CharacterModel*> m_character_models;
    std::vector<Light*> m_lights;
    std::vector<Component*> m_labels;
    std::vector<size_t*> m_label_slots; ///< each label's own index, which follows it when labels move
};

} // namespace engine
