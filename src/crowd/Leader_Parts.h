#pragma once
// What every crowd's leader shares, the player's and each rival's alike: the body it collides with, and
// the tilt of the world labels and popups above the crowds, leaning back to face the raised camera.

#include "platform/base/Math.h"
#include "platform/physics/Collider.h"

/// A leader's collision capsule, fitted to the character model (units at scale 1).
inline constexpr engine::CapsuleColliderDesc LEADER_CAPSULE{.centre = {0, 0.98f, 0}, .height = 1.93f};

/// Degrees that world labels and popups turn about the x axis.
inline constexpr float LABEL_TILT_DEGREES = 60.0f;

/// The rotation of a world label or popup.
inline engine::Quat Label_Tilt() {
    return engine::Quat::angle_axis(LABEL_TILT_DEGREES, engine::Vec3::right());
}
