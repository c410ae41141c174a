#include "crowd/NPC_Follow.h"

#include "menus/Characters.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"

#include <cstring>

// Set-up runs at start rather than at creation, so the creator's target, leader and parent are in place.
void NPC_Follow::start() {
    parent = object().parent();
    // A crowd's followers share its container's layer, which the scene keeps from touching itself:
    // contacts within one crowd mean nothing and would cost most of the contact step.
    if (engine::Object* container = parent.get()) {
        object().layer = container->layer;
    }
    agent = get_component<engine::NavAgent>();
    navAgent = agent;
    if (engine::Object* managements = world().find_with_tag("Managements")) {
        Characters = managements->get_component<::Characters>();
    }
    if (engine::Object* target = transformToFollow.get()) {
        target_Anim = target->get_component<engine::Animator>();
    }
    NPCAnim = get_component<engine::Animator>();
    if (engine::Animator* animator = NPCAnim.get()) {
        animator->speed = 1.0f;
    }
    // Later joiners stand further back: one unit more for every ten places in the crowd.
    const size_t place = object().sibling_index();
    if (engine::NavAgent* own = agent.get()) {
        if (place >= 10) {
            own->stopping_distance = static_cast<float>(place / 10);
        }
        Main_distance = own->stopping_distance;
    }
}

// The follower turns once a frame: it faces its target when it walks, else it only stands upright (facing
// overwrites the whole rotation, so standing upright first would be lost work).
void NPC_Follow::late_update() {
    if (engine::Animator* animator = NPCAnim.get()) {
        Anim_Speed = animator->speed;
    }
    if (!Follow_Target()) {
        Keep_Upright();
    }
    Pick_Next_Target();
}

void NPC_Follow::Keep_Upright() {
    // A standing follower meets the same rotation frame after frame, and the trigonometry is most of its
    // cost: the last answer is kept (it is the same function, so the result is the same to the bit).
    const engine::Quat current = object().local_rotation();
    if (std::memcmp(&current, &m_upright_from, sizeof current) != 0) { // bits: -0 and NaN count as changes
        const engine::Vec3 angles = current.to_euler();
        m_upright_from = current;
        m_upright = engine::Quat::euler({0.0f, angles.y, 0.0f});
    }
    // Setting the rotation it has would only make its pose be derived again.
    if (std::memcmp(&current, &m_upright, sizeof current) != 0) {
        object().set_local_rotation(m_upright);
    }
}

bool NPC_Follow::Follow_Target() {
    engine::Object* target = transformToFollow.get();
    engine::NavAgent* own = agent.get();
    if (target == nullptr || own == nullptr) {
        return false;
    }
    engine::Animator* animator = NPCAnim.get();
    const engine::Vec3 target_position = target->position();
    const float distance = engine::distance(object().position(), target_position);
    bool turned = false;
    if (distance > own->stopping_distance) {
        turned = object().look_at(target_position);
        if (Follow_State) {
            own->set_destination(target_position);
            if (animator != nullptr) {
                animator->set_float("Speed", 1.0f);
            }
        }
    } else {
        own->set_velocity(engine::Vec3::zero());
        if (animator != nullptr) {
            animator->set_float("Speed", 0.0f);
        }
    }
    return turned;
}

void NPC_Follow::Pick_Next_Target() {
    if (Fight_State) {
        if (engine::Animator* animator = NPCAnim.get()) {
            animator->set_trigger("Fight");
        }
        engine::Object* enemies = parent_Enemy.get();
        if (!transformToFollow && enemies != nullptr) {
            if (enemies->child_count() > 0) {
                transformToFollow = world().random().pick(enemies->children());
            } else {
                transformToFollow = enemies;
            }
        }
        return;
    }
    if (!transformToFollow) {
        transformToFollow = Main_Follow;
    }
}

void NPC_Follow::Stop_This() {
    if (engine::Animator* animator = NPCAnim.get()) {
        animator->reset_trigger("Fight");
        animator->play("Idle");
    }
    Fight_State = false;
    transformToFollow = Main_Follow;
    parent_Enemy.reset();
}

void NPC_Follow::Stop_It() {
    if (engine::NavAgent* own = agent.get()) {
        own->set_velocity(engine::Vec3::zero());
    }
    if (engine::Animator* animator = NPCAnim.get()) {
        animator->set_float("Speed", 0.0f);
    }
}
