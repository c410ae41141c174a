#pragma once
// Interface images: a coloured rectangle, optionally showing a named picture, as data for the client.
//
// An image fills its object's RectTransform. The client draws `picture` (a name it resolves; empty: a
// plain rectangle) tinted by `color`, and by the tint of a Selectable on the same object. A `material`
// (shared, Material.h) replaces the default look when set; the game swaps materials for highlights.
// With `raycast_target` the image catches pointers (EventSystem.h); a fully transparent image with it
// set is how an invisible touch area (the joystick's) is made.

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>

namespace engine {

class Image : public ComponentBase<Image> {
  public:
    ENGINE_COMPONENT(Image)

    Color color = Color::white();       ///< tint, alpha included
    std::string picture;                ///< name of the picture to show; empty: a plain rectangle
    std::shared_ptr<Material> material; ///< a shared look that replaces the default; may be null
    bool raycast_target = true;         ///< catches pointers
    bool preserve_aspect = false;       ///< the client keeps the picture's proportions inside the rect
};

} // namespace engine
