/*
 * Runs the player's leader: waking sets up its camera, body, steering and labels, starting fills
 * its first crowd, and each update recounts that crowd. The children of Player_Parent are the real
 * crowd, and Crowd_Size is a copy of their number without the leader. Pickups and victories change
 * the children and mostly adjust the copy too, so it is current before the next recount. Refresh
 * then overwrites the copy, so an adjustment is never counted twice.
 */
#include "crowd/Player.h"

#include "arena/Camera_Transparent.h"
#include "arena/Follow_the_Target.h"
#include "arena/HideObjects.h"
#include "crowd/Crowd_Follower.h"
#include "crowd/Crowd_Takeover.h"
#include "crowd/JoystickPlayerExample.h"
#include "crowd/Leader_Parts.h"
#include "crowd/NPC_Follow.h"
#include "menus/Characters.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "round/In_Game_Data_Class.h"

void Player::awake() {
    Point_Camera();
    Name = "SEN";
    // The leader's place among its siblings becomes the type passed on with every follower created
    // or taken over, so reordering the siblings changes it. It must be set before start creates
    // the first followers.
    Player_Type_Index = static_cast<int>(object().sibling_index());
    Equip_Physics_And_Steering();
    Attach_Labels();
}

void Player::Point_Camera() {
    engine::Camera* camera = engine::Camera::main(world());
    if (camera == nullptr) {
        return;
    }
    engine::Object& node = camera->object();
    auto* follow = node.get_component<Follow_the_Target>();
    if (follow != nullptr) {
        follow->set_enabled(true);
    }
    if (auto* transparent = node.get_component<Camera_Transparent>()) {
        transparent->set_enabled(true);
    }
    if (auto* hide = node.get_component<HideObjects>()) {
        hide->set_enabled(true);
    }
    if (follow != nullptr) {
        follow->target = object();
    }
}

int Player::Followed_Crowd_Size() const {
    return Crowd_Size;
}

void Player::Equip_Physics_And_Steering() {
    // The body is moved by physics, but with rotation frozen on all three axes contacts cannot tip
    // or spin the leader.
    object().add_component<engine::Rigidbody>(engine::RigidbodyDesc{
        .is_kinematic = false, .freeze_rotation_x = true, .freeze_rotation_y = true, .freeze_rotation_z = true});
    object().add_component<engine::CharacterController>(engine::CharacterControllerDesc{.centre = {0, 0.76f, 0}});
    object().add_component<engine::CapsuleCollider>(LEADER_CAPSULE);
    object().add_component<JoystickPlayerExample>();
}

void Player::Attach_Labels() {
    if (engine::Object* label_template = Size_Text_Prb.get()) {
        engine::Object& label = world().instantiate(*label_template, {0, 6, 0}, Label_Tilt(), &object());
        // Replaces the position given at creation with one relative to the leader, so the label
        // hangs above it wherever it stands.
        label.set_local_position({0, 3.29f, 0});
        Size_Text = label.get_component_in_children<engine::TextLabel>(true);
    }
    if (engine::Object* cursor_template = Point_Cursor.get()) {
        engine::Object& cursor = world().instantiate(*cursor_template, {0, 1.5f, 0}, Label_Tilt(), &object());
        cursor.set_local_position({0, 2.27f, 0});
    }
}

void Player::start() {
    for (int i = 0; i < Start_Followers; ++i) {
        Create_Follower();
    }
}

void Player::update() {
    Refresh();
    // The camera follows the leader: crowds far from it are off screen and may steer less often.
    world().system<engine::Navigation>().set_focus(object().position());
}

// Counts the container's children afresh; a missing container counts as 0. With 12 followers the
// label shows 13, since it includes the leader, while Crowd_Sizes receives 12. An index outside
// Crowd_Sizes is not recorded.
void Player::Refresh() {
    engine::Object* container = Player_Parent.get();
    Crowd_Size = container != nullptr ? static_cast<int>(container->child_count()) : 0;
    if (engine::TextLabel* label = Size_Text.get()) {
        label->text = std::to_string(Crowd_Size + 1);
    }
    if (In_Game_Data_Class != nullptr && Player_Index >= 0 &&
        Player_Index < static_cast<int>(In_Game_Data_Class->Crowd_Sizes.size())) {
        In_Game_Data_Class->Crowd_Sizes[static_cast<size_t>(Player_Index)] = Crowd_Size;
    }
    Crowd_Size_Temp = Crowd_Size;
}

void Player::Create_Follower() {
    if (engine::Object* container = Player_Parent.get()) {
        Create_Crowd_Follower(characters.get(), Player_Type_Index, object().position(), object(), *container);
    }
}

void Player::Plus10() {
    if (engine::Object* popup = Plus_10_Popup.get()) {
        world().instantiate(*popup, object().position() + engine::Vec3{0, 5, 0}, popup->local_rotation());
    }
    // Raised ahead of the recount, so code reading the size later in this frame already sees the
    // reward.
    Crowd_Size += 10;
    for (int i = 0; i < 10; ++i) {
        Create_Follower();
    }
}

void Player::Take_Over(engine::Object& beaten) {
    if (engine::Object* container = Player_Parent.get()) {
        Crowd_Size +=
            Take_Over_Crowd(beaten, characters.get(), Player_Type_Index, object(), *container, "Player_Stray");
    }
}

// Half of Size is rounded down, so 7 adds three followers. Crowd_Size is left for the next Refresh
// to update.
void Player::Gorvu_x2(int Size) {
    for (int i = 0; i < Size / 2; ++i) {
        Create_Follower();
    }
}

void Player::Gorvu_x4() {
    engine::Object* container = Player_Parent.get();
    // Counted before the loop, so the followers it adds do not raise its own bound: 5 followers
    // gain 15 and become 20.
    const int followers = container != nullptr ? static_cast<int>(container->child_count()) : 0;
    for (int i = 0; i < 3 * followers; ++i) {
        Create_Follower();
    }
    Crowd_Size += 3 * followers;
}

void Player::Half() {
    engine::Object* container = Player_Parent.get();
    if (container == nullptr) {
        return;
    }
    // The later-joined half goes; taken from a copy, since outside a frame a removal applies at once.
    const std::vector<engine::Object*> followers = container->children();
    // With 7 followers, indices 3 to 6 go and three stay, which agrees with 7 / 2 = 3 below. An
    // odd crowd loses the larger part, and a single follower is lost.
    for (size_t i = followers.size() / 2; i < followers.size(); ++i) {
        world().remove(*followers[i]);
    }
    Crowd_Size = Crowd_Size / 2;
}

void Player::Energy_Boost() {
    for (auto& trail : Trails) {
        if (engine::Object* shown = trail.get()) {
            shown->set_active(true);
        }
    }
    Set_Follower_Speeds(BOOSTED_FOLLOWER_SPEED);
    Set_Steering_Speed(BOOSTED_LEADER_SPEED);
    // The end of the boost is looked up by name, so renaming Energy_Stop means changing this
    // string too.
    invoke("Energy_Stop", 2.0);
}

void Player::Energy_Stop() {
    for (auto& trail : Trails) {
        if (engine::Object* shown = trail.get()) {
            shown->set_active(false);
        }
    }
    Set_Follower_Speeds(Follower_Speed);
    Set_Steering_Speed(NORMAL_LEADER_SPEED);
}

// Reaches only the followers in the container at the time of the call; members without an agent
// are passed over.
void Player::Set_Follower_Speeds(float speed) {
    engine::Object* container = Player_Parent.get();
    if (container == nullptr) {
        return;
    }
    for (engine::Object* follower : container->children()) {
        if (auto* agent = follower->get_component<engine::NavAgent>()) {
            agent->speed = speed;
        }
    }
}

void Player::Set_Steering_Speed(float speed) {
    if (auto* steering = get_component<JoystickPlayerExample>()) {
        steering->speed = speed;
    }
}
