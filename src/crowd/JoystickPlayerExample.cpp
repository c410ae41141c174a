/*
 * Moves the leader in two steps a frame: along the ground from the steering, then vertically from
 * a speed that carries over between frames. Awake gathers the components and scene objects this
 * needs. While there is steering, the leader also turns and leaves any fight, which stands down
 * both crowds and the rival leader.
 */
#include "crowd/JoystickPlayerExample.h"

#include "crowd/NPC_Follow.h"
#include "crowd/Player_Fight.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/VariableJoystick.h"
#include "rivals/Enemy.h"

#include <algorithm>
#include <cmath>

void JoystickPlayerExample::awake() {
    player_Fight = get_component<Player_Fight>();
    if (engine::Object* group = world().find("Strays_Group"); group != nullptr && group->child_count() > 0) {
        Npc_Parent = group->child(0);
    }
    if (engine::Object* stick = world().find("Canvas/Variable_Joystick")) {
        variableJoystick = stick->get_component<engine::VariableJoystick>();
    }
    rb = get_component<engine::Rigidbody>();
    controller = get_component<engine::CharacterController>();
    Player_Anim = get_component<engine::Animator>();
}

void JoystickPlayerExample::start() {
    // The leader may gain its fight component after this one, in the same activation.
    if (!player_Fight) {
        player_Fight = get_component<Player_Fight>();
    }
}

engine::Vec2 JoystickPlayerExample::Read_Steering() {
    engine::Vec2 steering;
    if (engine::VariableJoystick* stick = variableJoystick.get()) {
        steering = stick->direction();
    }
    // Only an exact zero counts as rest, so the slightest deflection shuts out the keyboard.
    if (steering.x == 0.0f && steering.y == 0.0f) {
        engine::Input& input = world().system<engine::Input>();
        steering = {input.get_axis("Horizontal"), input.get_axis("Vertical")};
    }
    return steering;
}

void JoystickPlayerExample::update() {
    engine::CharacterController* mover = controller.get();
    if (mover == nullptr) {
        return;
    }
    const float dt = world().time().delta;
    groundedPlayer = mover->is_grounded();
    // Landing clears the fall speed, which gravity would otherwise keep building up while the
    // leader stands. Upward speed is left alone, so a jump just begun is not cancelled.
    if (groundedPlayer && playerVelocity.y < 0.0f) {
        playerVelocity.y = 0.0f;
    }
    const engine::Vec2 steering = Read_Steering();
    const engine::Vec3 move{steering.x, 0.0f, steering.y};
    mover->move(move * dt * speed);
    if (move.length_squared() > 0.0f) {
        object().set_rotation(engine::Quat::look_rotation(move));
        Disengage();
    }
    if (engine::Animator* animator = Player_Anim.get()) {
        animator->set_float("Speed", std::max(std::fabs(steering.x), std::fabs(steering.y)));
    }
    if (world().system<engine::Input>().get_button_down("Jump") && groundedPlayer) {
        // With the values 1 and -9.81 this adds the root of 29.43, about 5.4 units a second.
        // gravityValue must stay negative for the root to exist.
        playerVelocity.y += std::sqrt(jumpHeight * -3.0f * gravityValue);
    }
    playerVelocity.y += gravityValue * dt;
    mover->move(playerVelocity * dt);
}

void JoystickPlayerExample::Disengage() {
    Player_Fight* fight = player_Fight.get();
    const engine::Animator* animator = Player_Anim.get();
    if (fight == nullptr || !fight->Fight_State || animator == nullptr || !animator->get_bool("Fight")) {
        return;
    }
    // Clearing this first makes later frames of steering return early, so a fight is broken off
    // once.
    fight->Fight_State = false;
    fight->Stop_Fight();
    Stop_Crowd(Npc_Parent.get());
    engine::Object* rival = fight->Enemy.get();
    if (rival == nullptr) {
        return;
    }
    Enemy = rival;
    if (auto* rival_leader = rival->get_component<::Enemy>()) {
        Stop_Crowd(rival_leader->Enemy_Parent.get());
        // Needed even after Stop_Crowd, which does nothing for a rival whose crowd is empty.
        rival_leader->Stand_Down();
    }
}

void JoystickPlayerExample::Stop_Crowd(engine::Object* container) {
    if (container == nullptr || container->child_count() == 0) {
        return;
    }
    // One follower is enough: its Stop_Fight resets every follower in its container and its own
    // leader's fight state.
    if (auto* follower = container->child(0)->get_component<NPC_Follow>()) {
        follower->Stop_Fight();
    }
}
