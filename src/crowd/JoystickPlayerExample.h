#pragma once
// The player's steering: the on-screen joystick (or, on the desktop, the keyboard axes) moves the leader
// through its character controller, turns it to the direction of travel, drives its walking animation,
// and applies gravity and the jump.

#include "platform/base/Math.h"
#include "platform/core/Object.h"

namespace engine {
class VariableJoystick;
class Rigidbody;
class CharacterController;
class Animator;
} // namespace engine

class JoystickPlayerExample : public engine::ComponentBase<JoystickPlayerExample> {
  public:
    ENGINE_COMPONENT(JoystickPlayerExample)

    float speed = 10.0f;
    engine::Ref<engine::VariableJoystick> variableJoystick;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Object> Npc_Parent;
    engine::Ref<engine::Object> Enemy;

    void awake() override;
    void update() override;

  private:
    /// The joystick's deflection, or the keyboard axes while the joystick is at rest.
    engine::Vec2 Read_Steering();

    engine::Ref<engine::CharacterController> controller;
    engine::Vec3 playerVelocity;
    bool groundedPlayer = false;
    float playerSpeed = 2.0f;
    float jumpHeight = 1.0f;
    float gravityValue = -9.81f;
    engine::Ref<engine::Animator> Player_Anim;
};
