/*
 * Aims first and slides second: the right axis is read after the turn, so each step runs square to
 * the line to the target.
 */
#include "arena/Camera_Rotate.h"

#include "platform/core/World.h"

void Camera_Rotate::awake() {
    if (const engine::Object* circled = target.get()) {
        m_point = circled->position();
        object().look_at(m_point);
    }
}

void Camera_Rotate::update() {
    const engine::Object* circled = target.get();
    if (circled == nullptr) {
        return;
    }
    object().look_at(circled->position());
    object().set_position(object().position() + object().right() * (m_speedMod * world().time().delta));
}
