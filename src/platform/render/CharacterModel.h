#pragma once
// A mesh of named parts drawn with one material per part: the characters, whose garments each take the
// colour of their wardrobe material.
//
// `part_materials[i]` colours part i of the mesh (for character meshes, CharacterPart order); a part
// without one takes `default_material`, and without that it is white. Materials are shared, so a
// wardrobe colour change shows on every model that uses the material at once. The model carries a near
// and a far mesh of the same parts and is drawn with the far one beyond `far_distance` from the camera.
// `limb_swing` (degrees) tilts each swinging part about its pivot by ±swing, as in walking; whoever
// animates the character sets it. The model is drawn while active and enabled and with a near mesh.

#include "platform/core/Component.h"
#include "platform/render/CharacterMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderSystem;
class MeshLibrary;

class CharacterModel : public ComponentBase<CharacterModel> {
  public:
    ENGINE_COMPONENT(CharacterModel)

    std::shared_ptr<const Mesh> mesh_near; ///< drawn up close (shared)
    std::shared_ptr<const Mesh> mesh_far;  ///< drawn beyond far_distance; null: always near
    float far_distance = 25.0f;            ///< metres from the camera
    std::vector<std::shared_ptr<Material>> part_materials =
        std::vector<std::shared_ptr<Material>>(CHARACTER_PART_COUNT);
    std::shared_ptr<Material> default_material; ///< for parts without their own
    float limb_swing = 0.0f;                    ///< degrees
    bool blob_shadow = true;

    /// Uses the near and far character meshes of this build from LIBRARY (the shared library when null).
    void use_build(const CharacterProportions& proportions, MeshLibrary* library = nullptr);
    /// Gives PART its material (the vector grows when needed).
    void set_part_material(CharacterPart part, std::shared_ptr<Material> material);
    /// The material that colours part number PART: its own, else the default, else null.
    [[nodiscard]] const Material* material_of(size_t part) const;

    /// Joins the world's RenderSystem lists.
    void on_enable() override;
    /// Leaves them (also on removal).
    void on_disable() override;

  private:
    friend class RenderSystem;
    size_t m_render_slot = SIZE_MAX;
};

} // namespace engine
