/*
 * Copies a popup template and its background into a container through one shared helper that skips
 * a missing template.
 */
#include "round/Popup_Placement.h"

#include "platform/core/World.h"

namespace {

engine::Object* place_copy(engine::Object& container, const engine::Object* original, engine::Vec3 at, float scale) {
    if (original == nullptr) {
        return nullptr;
    }
    engine::Object& copy = container.world().instantiate(*original, at, engine::Quat::identity());
    copy.set_parent(&container, false);
    copy.set_local_scale(engine::Vec3::one() * scale);
    // Set after parenting, so zero means the container's origin and replaces the spawn point.
    copy.set_local_position({});
    return &copy;
}

} // namespace

engine::Object* Place_Popup(engine::Object& container, const engine::Object* popup, const engine::Object* background,
                            engine::Vec3 at) {
    engine::Object* placed_background = place_copy(container, background, at, 0.5f);
    engine::Object* placed_popup = place_copy(container, popup, at, 1.0f);
    if (placed_background != nullptr) {
        // Moved to the front of the child list, the background stays behind popups already there
        // too.
        placed_background->set_sibling_index(0);
    }
    return placed_popup;
}
