/*
 * Links a character to its shared near and far meshes, decides which material colours each of its
 * parts, and enters or leaves the world's RenderSystem as it is enabled or disabled.
 */
#include "platform/render/CharacterModel.h"

#include "platform/core/World.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderSystem.h"

namespace engine {

void CharacterModel::use_build(const CharacterProportions& proportions, MeshLibrary* library) {
    MeshLibrary& meshes = library != nullptr ? *library : MeshLibrary::shared();
    mesh_near = meshes.character(proportions, CharacterDetail::NEAR);
    mesh_far = meshes.character(proportions, CharacterDetail::FAR);
}

void CharacterModel::set_part_material(CharacterPart part, std::shared_ptr<Material> material) {
    const auto index = size_t(part);
    // Growing leaves null in any skipped slots, and material_of gives default_material for those,
    // just as it does for indices past the end.
    if (index >= part_materials.size()) {
        part_materials.resize(index + 1);
    }
    part_materials[index] = std::move(material);
}

const Material* CharacterModel::material_of(size_t part) const {
    if (part < part_materials.size() && part_materials[part]) {
        return part_materials[part].get();
    }
    return default_material.get();
}

void CharacterModel::on_enable() {
    world().system<RenderSystem>().enlist(*this, m_render_slot);
}

void CharacterModel::on_disable() {
    world().system<RenderSystem>().withdraw(*this, m_render_slot);
}

} // namespace engine
