/*
 * Hands a street pickup's reward to the leader that touches it. A touch goes through
 * Trigger_Players, which sorts leaders by tag, to the matching Taken_By method; that applies the
 * reward, shows the feedback and, if the pickup was taken, ends with Remove_Pickup. The component
 * has to sit on a child object, since its parent is treated as the pickup and without a parent
 * nothing is taken.
 */
#include "rivals/Boost.h"

#include "audio/SoundManager.h"
#include "crowd/Player.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TextLabel.h"
#include "rivals/Boost_Distance.h"
#include "rivals/Enemy.h"
#include "rivals/Patrol.h"

// Read once at awake, so a pickup moved later would still show its popup and effect at the old
// place.
void Boost::awake() { popup_Spawn_Point = object().position() + engine::Vec3{0, POPUP_HEIGHT, 0}; }

void Boost::on_trigger_enter(engine::Collider& other) { Trigger_Players(other.object()); }

void Boost::Trigger_Players(engine::Object& other) {
    engine::Object* root = object().parent();
    // A leader with two volumes touches twice in one frame; the pickup is taken once.
    if (root == nullptr || root->removal_pending()) {
        return;
    }
    // A rival's followers are tagged Enemy_Stray, which matches neither branch, so they cross a
    // pickup without taking it.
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
        Show("Enerji Bonusu!");
        Sound(true);
        Effect(0);
        break;
    case Boost_Enum::Pit_2x:
        rival.Gorvu_x2();
        Show("x2");
        Sound(false);
        Effect(1);
        break;
    case Boost_Enum::Pit_4x:
        rival.Gorvu_x4();
        Show("x4");
        Sound(false);
        Effect(2);
        break;
    case Boost_Enum::Half:
        // Returning instead of breaking skips Remove_Pickup below, which is what keeps the pickup
        // there for the player.
        return; // rivals leave halving pickups where they lie
    }
    // The taker is released directly, without the destination check that Release_Drawn makes for
    // the rivals still on their way.
    if (auto* patrol = rival.get_component<Patrol>()) {
        patrol->Bonus_State = false;
    }
    Remove_Pickup();
}

void Boost::Taken_By_Player(Player& player) {
    switch (boost_Enum) {
    case Boost_Enum::Energy:
        player.Energy_Boost();
        Show("Enerji Bonusu!");
        Sound(true);
        Effect(0);
        break;
    case Boost_Enum::Pit_2x:
        player.Gorvu_x2(player.Crowd_Size);
        Show("x2");
        Sound(false);
        Effect(1);
        break;
    case Boost_Enum::Pit_4x:
        player.Gorvu_x4();
        Show("x4");
        Sound(false);
        Effect(2);
        break;
    case Boost_Enum::Half:
        player.Half();
        Show("-/2");
        break;
    }
    Remove_Pickup();
}

// Last of a pickup's steps: outside a frame the removal applies at once, and takes this component with it.
void Boost::Remove_Pickup() {
    engine::Object& root = *object().parent();
    // Boost_Distance sits on a sibling object, so it is looked up among the root's children while
    // they still exist.
    for (engine::Object* part : root.children()) {
        if (auto* attraction = part->get_component<Boost_Distance>()) {
            attraction->Release_Drawn();
        }
    }
    world().remove(root);
}

void Boost::Show(const char* text) {
    engine::Object* popup_template = boost_Popup.get();
    if (popup_template == nullptr) {
        return;
    }
    engine::Object& popup = world().instantiate(*popup_template, popup_Spawn_Point, popup_template->local_rotation());
    if (auto* label = popup.get_component_in_children<engine::TextLabel>(true)) {
        label->text = text;
    }
}

void Boost::Effect(size_t index) {
    if (index < Particles.size()) {
        // The list may be shorter than the index or hold an empty reference; the reward then goes
        // without an effect.
        if (engine::Object* effect = Particles[index].get()) {
            world().instantiate(*effect, popup_Spawn_Point, engine::Quat::identity());
        }
    }
}

void Boost::Sound(bool energy) {
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySoundPositioned(energy ? GameSound::Boost_Energy : GameSound::Boost_X2, object().position(), nullptr);
    }
}
