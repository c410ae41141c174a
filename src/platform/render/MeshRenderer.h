#pragma once
// A mesh drawn with a material at its object's world transform.
//
// Both the mesh and the material are shared pointers: many renderers draw one mesh, and a material
// shared by several renderers recolours them all when its colour changes. Swap `material` (or `mesh`)
// at any time; the next draw list uses the new one. A renderer is drawn while it is active and enabled
// and has both a mesh and a material; otherwise it is skipped without a word (scenes fill them in as
// they are built). `blob_shadow` asks the client for a soft dark disc on the ground beneath it.

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class RenderSystem;

class MeshRenderer : public ComponentBase<MeshRenderer> {
  public:
    ENGINE_COMPONENT(MeshRenderer)

    std::shared_ptr<const Mesh> mesh;   ///< what is drawn (shared)
    std::shared_ptr<Material> material; ///< how it looks (shared; swappable)
    bool blob_shadow = false;           ///< draw a blob shadow under it

    /// Joins the world's RenderSystem lists.
    void on_enable() override;
    /// Leaves them (also on removal).
    void on_disable() override;

  private:
    friend class RenderSystem;
    size_t m_render_slot = SIZE_MAX;
};

} // namespace engine
