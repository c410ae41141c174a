#pragma once
// A directional light, the sun: it shines along its object's forward direction over the whole scene.
//
// The first active Light replaces the sun of the world's default lighting (RenderSystem::lighting) in
// draw lists; the ambient colour always comes from the default lighting. Point and spot lights are not
// part of this flat-lit look.

#include "platform/core/Component.h"
#include "platform/render/Color.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class RenderSystem;

class Light : public ComponentBase<Light> {
  public:
    ENGINE_COMPONENT(Light)

    Color color = Color::white(); ///< the sun's colour
    float intensity = 1.0f;       ///< multiplies the colour

    /// Joins the world's RenderSystem lists.
    void on_enable() override;
    /// Leaves them (also on removal).
    void on_disable() override;

  private:
    friend class RenderSystem;
    size_t m_render_slot = SIZE_MAX;
};

} // namespace engine
