#pragma once
// A plain keyboard and gamepad mover: the input axes "Horizontal" and "Vertical" walk the object along
// its own right and forward directions through its character controller, with gravity and the "Jump"
// button. Nothing in the game creates it; it acts only where a scene places it, with `controller`,
// `groundCheck` and `groundMask` set by that scene. Without a controller it does nothing; without a
// `groundCheck` it never counts as grounded (so it never jumps and keeps falling).

#include "platform/base/Math.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace engine {
class CharacterController;
} // namespace engine

class PlayerMovement : public engine::ComponentBase<PlayerMovement> {
  public:
    ENGINE_COMPONENT(PlayerMovement)

    engine::Ref<engine::CharacterController> controller;
    float speed = 12.0f;                     ///< units a second at full deflection
    float gravity = -10.0f;                  ///< units a second squared
    float jumpHeight = 2.0f;                 ///< units
    engine::Ref<engine::Object> groundCheck; ///< marks the feet
    float groundDistance = 0.4f;             ///< radius of the ground test around `groundCheck`, units
    uint32_t groundMask = 0;                 ///< layer bits whose colliders count as ground

    void update() override;

  private:
    [[nodiscard]] bool Ground_Below() const;

    engine::Vec3 velocity;
    bool isGrounded = false;
};
