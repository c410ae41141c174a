/*
 * Clears marked objects from the camera's line of sight, one ray per frame.
 */
#include "arena/Camera_Transparent.h"

#include "platform/core/World.h"

void Camera_Transparent::late_update() {
    const engine::PhysicsWorld& physics = world().system<engine::PhysicsWorld>();
    physics.raycast_all(object().position(), object().forward(), RAY_LENGTH, 1u << engine::LAYER_DEFAULT, true, m_hits);
    for (const engine::RaycastHit& hit : m_hits) {
        engine::Object& marked = hit.collider->body_object();
        // The ray's mask admits only the default layer, so this matches a collider there whose
        // body object sits on the other layer.
        if (marked.layer == engine::LAYER_TRANSPARENT_FX) {
            world().remove(marked);
        }
    }
}
