/*
 * Gives a pickup's bonus to the leader that touches it, then clears the pickup away. A touch
 * passes from on_trigger_enter to Trigger_Players, which picks the rival's or the player's path by
 * tag and component. Each path applies the bonus first, then starts the popup and any sound and
 * effect while the pickup still exists, and calls Remove_Pickup last. Popup, effect and sound are
 * each left out when their template, list entry or manager is missing, and the bonus still counts.
 */
#include "rivals/Boost.h"

#include "audio/SoundManager.h"
#include "crowd/Player.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "rivals/Boost_Distance.h"
#include "rivals/Enemy.h"
#include "rivals/Patrol.h"

void Boost::awake() {
    // Fixed once here, so the effect appears over the place where the pickup stood when it awoke.
    popup_Spawn_Point = object().position() + engine::Vec3{0, POPUP_HEIGHT, 0};
}

void Boost::on_trigger_enter(engine::Collider& other) {
    Trigger_Players(other.object());
}

void Boost::Trigger_Players(engine::Object& other) {
    engine::Object* root = object().parent();
    // A leader with two volumes touches twice in one frame; the pickup is taken once.
    if (root == nullptr || root->removal_pending()) {
        return;
    }
    if (other.compare_tag("Enemy")) {
        if (Enemy* rival = other.get_component<Enemy>()) {
            Taken_By_Rival(*rival);
        }
    } else if (other.compare_tag("Player")) {
        if (Player* player = other.get_component<Player>()) {
            Taken_By_Player(*player);
        }
    }
}

void Boost::Taken_By_Rival(Enemy& rival) {
    switch (boost_Enum) {
    case Boost_Enum::Energy:
        rival.Energy_Boost();
        Show("Enerji Bonusu!", rival.object(), rival.Size_Text.get());
        Sound(true);
        Effect(0);
        break;
    case Boost_Enum::Pit_2x:
        rival.Gorvu_x2();
        Show("x2", rival.object(), rival.Size_Text.get());
        Sound(false);
        Effect(1);
        break;
    case Boost_Enum::Pit_4x:
        rival.Gorvu_x4();
        Show("x4", rival.object(), rival.Size_Text.get());
        Sound(false);
        Effect(2);
        break;
    case Boost_Enum::Half:
        return; // rivals leave halving pickups where they lie
    }
    // Ends the detour for the taker whatever its present destination is; Release_Drawn checks
    // destinations for the other rivals.
    if (auto* patrol = rival.get_component<Patrol>()) {
        patrol->Bonus_State = false;
    }
    Remove_Pickup();
}

void Boost::Taken_By_Player(Player& player) {
    switch (boost_Enum) {
    case Boost_Enum::Energy:
        player.Energy_Boost();
        Show("Enerji Bonusu!", player.object(), player.Size_Text.get());
        Sound(true);
        Effect(0);
        break;
    case Boost_Enum::Pit_2x:
        player.Gorvu_x2(player.Crowd_Size);
        Show("x2", player.object(), player.Size_Text.get());
        Sound(false);
        Effect(1);
        break;
    case Boost_Enum::Pit_4x:
        player.Gorvu_x4();
        Show("x4", player.object(), player.Size_Text.get());
        Sound(false);
        Effect(2);
        break;
    case Boost_Enum::Half:
        // Halving has a popup but no sound or effect; the indexes passed to Effect cover the other
        // three kinds.
        player.Half();
        Show("-/2", player.object(), player.Size_Text.get());
        break;
    }
    Remove_Pickup();
}

// Last of a pickup's steps: outside a frame the removal applies at once, and takes this component with it.
void Boost::Remove_Pickup() {
    // Trigger_Players has already returned if there is no parent, so the dereference holds. The
    // drawn rivals must be released before the removal, because the list of them lives on one of
    // the root's children.
    engine::Object& root = *object().parent();
    for (engine::Object* part : root.children()) {
        if (auto* attraction = part->get_component<Boost_Distance>()) {
            attraction->Release_Drawn();
        }
    }
    world().remove(root);
}

engine::Vec3 Boost::Popup_Point(const engine::Object& taker, const engine::TextLabel* size_label, float popup_size) {
    if (size_label == nullptr) {
        return taker.position() + engine::Vec3{0, POPUP_OVER_LEADER, 0};
    }
    // Half of each text's height separates their centres when they just touch. For a count of size
    // 2 and a popup of size 1 the lift is (1 + 0.5) * 2 + 0.3 = 3.3.
    const float lift = (0.5f * size_label->font_size + 0.5f * popup_size) * DOWNWARD_VIEW + POPUP_GAP;
    return size_label->object().position() + engine::Vec3{0, lift, 0};
}

bool Boost::Clear_Of_Joystick(const engine::Camera& camera, engine::Vec3 at) {
    const engine::Vec3 on_screen = camera.world_to_screen(at);
    const auto width = static_cast<float>(camera.screen().width);
    const auto height = static_cast<float>(camera.screen().height);
    // A positive z means the point is in front of the camera. Screen y grows upwards, so on a
    // screen 900 pixels high a popup may start from y = 300 up to 900.
    return on_screen.z > 0.0f && on_screen.x >= 0.0f && on_screen.x <= width && on_screen.y <= height &&
           on_screen.y >= height * JOYSTICK_SCREEN_SHARE;
}

void Boost::Show(const char* text, const engine::Object& taker, const engine::TextLabel* size_label) {
    engine::Object* popup_template = boost_Popup.get();
    if (popup_template == nullptr) {
        return;
    }
    // The size is read from the template because the position, and whether to show the popup at
    // all, must be settled before a copy is made.
    const auto* template_label = popup_template->get_component_in_children<engine::TextLabel>(true);
    const engine::Vec3 at =
        Popup_Point(taker, size_label, template_label != nullptr ? template_label->font_size : 0.0f);
    // A pickup taken low on the screen (a rival's, towards the camera) would be read over the joystick.
    if (const engine::Camera* camera = engine::Camera::main(world());
        camera != nullptr && !Clear_Of_Joystick(*camera, at)) {
        // Just the popup is dropped; the caller goes on with the sound, the effect and the
        // removal.
        return;
    }
    engine::Object& popup = world().instantiate(*popup_template, at, popup_template->local_rotation());
    if (auto* label = popup.get_component_in_children<engine::TextLabel>(true)) {
        label->text = text;
    }
}

void Boost::Effect(size_t index) {
    // A shorter list of effects is allowed: kinds past its end show none.
    if (index < Particles.size()) {
        if (engine::Object* effect = Particles[index].get()) {
            world().instantiate(*effect, popup_Spawn_Point, engine::Quat::identity());
        }
    }
}

void Boost::Sound(bool energy) {
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySoundPositioned(energy ? GameSound::Boost_Energy : GameSound::Boost_X2, object().position(),
                                    nullptr);
    }
}
