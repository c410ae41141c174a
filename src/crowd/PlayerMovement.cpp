/*
 * Moves the character in two steps per update, first across the ground from the input axes, then
 * by a velocity that gravity builds up from frame to frame. The ground test runs before both,
 * since the landing reset and the jump depend on it.
 */
#include "crowd/PlayerMovement.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

bool PlayerMovement::Ground_Below() const {
    const engine::Object* feet = groundCheck.get();
    if (feet == nullptr) {
        return false;
    }
    return world().system<engine::PhysicsWorld>().check_sphere(feet->position(), groundDistance, groundMask);
}

void PlayerMovement::update() {
    engine::CharacterController* mover = controller.get();
    if (mover == nullptr) {
        return;
    }
    engine::Input& input = world().system<engine::Input>();
    const float h = input.get_axis("Horizontal");
    const float v = input.get_axis("Vertical");
    const bool jump = input.get_button_down("Jump");
    const float dt = world().time().delta;

    isGrounded = Ground_Below();
    if (isGrounded && velocity.y < 0.0f) {
        velocity.y = -2.0f; // keeps it pressed onto the ground rather than hovering at zero
    }
    mover->move((object().right() * h + object().forward() * v) * speed * dt);
    if (jump && isGrounded) {
        // Launch speed that just reaches jumpHeight: 2 units at gravity -10 give the root of 40,
        // about 6.3 units a second. A positive gravity would put a negative number under the root.
        velocity.y = std::sqrt(jumpHeight * -2.0f * gravity);
    }
    velocity.y += gravity * dt;
    mover->move(velocity * dt);
}
