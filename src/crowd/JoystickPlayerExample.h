#pragma once
// The player's steering: the on-screen joystick (or, on the desktop, the keyboard axes) moves the leader
// through its character controller, turns it to the direction of travel, drives its walking animation
// ("Speed", the larger deflection of the two axes), and applies gravity and the jump.
// Steering while the leader fights breaks the fight off: the leader, the player's crowd, the rival's
// crowd and the rival leader all stand down, so the next contact of the crowds starts a new fight.
// The leader adds it to itself when it equips (so it always starts from the values below); it finds the
// joystick at "Canvas/Variable_Joystick" and the player's crowd as the first child of "Strays_Group".

#include "platform/base/Math.h"
#include "platform/core/Object.h"

namespace engine {
class VariableJoystick;
class Rigidbody;
class CharacterController;
class Animator;
} // namespace engine
class Player_Fight;

class JoystickPlayerExample : public engine::ComponentBase<JoystickPlayerExample> {
  public:
    ENGINE_COMPONENT(JoystickPlayerExample)

    float speed = 10.0f; ///< units a second at full deflection; the energy boost makes it 15
    engine::Ref<engine::VariableJoystick> variableJoystick;
    engine::Ref<engine::Rigidbody> rb;

  private:
    engine::Ref<engine::CharacterController> controller;
    engine::Vec3 playerVelocity; ///< only y is used: gravity and the jump
    bool groundedPlayer = false;
    float playerSpeed = 2.0f;
    float jumpHeight = 1.0f;     ///< units
    float gravityValue = -9.81f; ///< units a second squared

  public:
    engine::Ref<::Player_Fight> player_Fight;
    engine::Ref<engine::Object> Npc_Parent; ///< the player's crowd container
    engine::Ref<engine::Object> Enemy;      ///< the rival leader last broken off from

    void awake() override;
    void start() override;
    void update() override;

  private:
    engine::Ref<engine::Animator> Player_Anim;

    /// The joystick's deflection, or the keyboard axes while the joystick is at rest.
    engine::Vec2 Read_Steering();
    /// Breaks off the fight in progress, if the leader and its animation are both in it.
    void Disengage();
    /// Stands down the crowd in CONTAINER through its first follower (nothing when it is empty).
    static void Stop_Crowd(engine::Object* container);
};
