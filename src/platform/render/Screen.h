#pragma once
// The screen the scene is drawn to, in pixels, and the scene's default lighting: per-world values the
// client sets (from its window or offscreen target) and the cameras and draw lists read.
//
// Until a client says otherwise the screen is the portrait reference size, 1080 × 1920, so headless
// runs project exactly as the phone layout does. Both live on the world's RenderSystem.

#include "platform/base/Math.h"
#include "platform/render/Color.h"

namespace engine {

struct Screen {
    static constexpr int REFERENCE_WIDTH = 1080;
    static constexpr int REFERENCE_HEIGHT = 1920;

    int width = REFERENCE_WIDTH;   ///< pixels
    int height = REFERENCE_HEIGHT; ///< pixels

    /// Width ÷ height; 1 when either side is not positive.
    [[nodiscard]] constexpr float aspect() const {
        return width > 0 && height > 0 ? float(width) / float(height) : 1.0f;
    }
    constexpr bool operator==(const Screen&) const = default;
};

/// A directional sun from above and an ambient colour, used when the scene has no active Light.
struct SceneLighting {
    Vec3 sun_direction = Vec3{0.3f, -1.0f, 0.45f}.normalized(); ///< the way the light travels (unit)
    Color sun_color = Color::white();
    float sun_intensity = 1.0f;
    Color ambient = {0.45f, 0.47f, 0.52f, 1.0f}; ///< light on every face, whatever its facing
};

} // namespace engine
