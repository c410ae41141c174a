/*
 * Extends the crowd round with what a fight between followers, and the finishing of an emptied
 * leader, needs to run. The builders take a wanted crowd size and both finish through set_crowd,
 * which brings the container to that size and steps the world once. So each leader built moves the
 * round on by a frame, and leaders built earlier live through it. Outcomes are read back from the
 * panel manager, the stored counters and the root objects copied from the effect templates.
 */
#pragma once
// Crowds ready to fight: the player's leader and rival leaders with their fight components, a second
// rival crowd, the round's panel manager, the death and hit effect templates, and the sound manager.

#include "Crowd_Fixture.h"
#include "audio/SoundManager.h"
#include "audio/Sound_Manager_Builder.h"
#include "crowd/Crowd_Follower.h"
#include "crowd/Player_Collision.h"
#include "crowd/Player_Fight.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Rigidbody.h"
#include "rivals/Enemy_Collision.h"
#include "rivals/Enemy_Fight.h"
#include "round/Panel_Manager.h"
#include "state/Stored_Keys.h"

#include <string_view>

class FightFixture : public CrowdFixture {
  protected:
    engine::Object& rival_crowd_2 = world.create_object("Enemy_Crowd_2", &group);
    engine::Object& death_effect = world.create_template("Death_Particle");
    engine::Object& hit_effect = world.create_template("Punch_Particle");
    Panel_Manager& panels = make_panels();

    Panel_Manager& make_panels() {
        Panel_Manager& manager = world.create_object("Panel_Manager").add_component<Panel_Manager>();
        manager.in_Game_Data_Class = &round;
        return manager;
    }
    void with_sounds() {
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        Build_Sound_Manager(world);
    }
    /// Sounds started and still playing.
    static size_t sounds_playing() {
        SoundManager* sounds = SoundManager::Try_Instance();
        // Players in use are all players minus the free ones; without a sound manager the answer
        // is 0, so a test that skips with_sounds can still ask.
        return sounds != nullptr ? sounds->Player_Count() - sounds->Free_Player_Count() : 0;
    }

    Player& fighting_player(engine::Vec3 at, int followers) {
        Player& player = make_player(at);
        // Unlike the rival's, these parts are added after make_player has activated the leader;
        // their links are set before the first step, which comes in set_crowd.
        auto& collision = player.object().add_component<Player_Collision>();
        collision.Death_Particle = death_effect;
        collision.panel_Manager = panels;
        player.object().add_component<Player_Fight>().Punch_Particle = hit_effect;
        set_crowd(player_crowd, player.object(), followers, "Player_Stray");
        return player;
    }
    /// A rival leader of SLOT (its Player_Index) and character TYPE; it starts with five followers.
    Enemy& fighting_rival(engine::Vec3 at, engine::Object& container, int slot, int type, int followers) {
        engine::Object& leader = world.create_object("Enemy_" + std::to_string(slot));
        leader.set_active(false);
        leader.set_tag("Enemy");
        leader.set_local_position(at);
        leader.add_component<engine::Animator>(controller());
        leader.add_component<engine::NavAgent>();
        leader.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
        leader.add_component<engine::CapsuleCollider>(engine::CapsuleColliderDesc{.centre = {0, 1, 0}});
        leader.add_component<engine::SphereCollider>(
            engine::SphereColliderDesc{.centre = {0, 1, 0}, .radius = 1.0f, .is_trigger = true});
        Enemy& enemy = leader.add_component<Enemy>();
        enemy.Enemy_Parent = container;
        enemy.Player_Index = slot;
        enemy.In_Game_Data_Class = &round;
        enemy.player_Names_Class = &names;
        enemy.Enemy_Type_Index = type;
        enemy.Characters = managements.get_component<Characters>();
        leader.add_component<Patrol>().Player = world.find_with_tag("Player");
        auto& collision = leader.add_component<Enemy_Collision>();
        collision.Death_Particle = death_effect;
        collision.panel_Manager = panels;
        leader.add_component<Enemy_Fight>();
        leader.set_active(true);
        // Activation gives the leader followers of its own, so the crowd is cut or filled only
        // afterwards. For 3 wanted, two of the five are removed; for 7, two are added.
        set_crowd(container, leader, followers, "Enemy_Stray");
        // Gathers the whole crowd on the leader's spot, so crowds whose leaders stand far apart do
        // not touch by chance.
        for (engine::Object* follower : container.children()) {
            follower->set_position(at);
        }
        return enemy;
    }
    /// Grows or shrinks CONTAINER to WANTED followers of LEADER, then lets the leader recount.
    void set_crowd(engine::Object& container, engine::Object& leader, int wanted, const char* tag) {
        while (static_cast<int>(container.child_count()) > wanted) {
            // Takes from the back, so followers with low indices, which tests hold on to, survive
            // a shrink.
            world.remove(*container.children().back());
        }
        while (static_cast<int>(container.child_count()) < wanted) {
            engine::Object* follower =
                Create_Crowd_Follower(managements.get_component<Characters>(), 0, leader.position(), leader, container);
            // The templates are tagged as the player's followers, so a rival's followers must be
            // tagged anew.
            follower->set_tag(tag);
        }
        step();
    }
    NPC_Follow& follower(engine::Object& container, size_t index) {
        return *container.child(index)->get_component<NPC_Follow>();
    }
    /// Copies of a template, placed as roots named after it.
    size_t count(std::string_view name) const {
        size_t n = 0;
        for (engine::Object* root : world.roots()) {
            // A copy shares its template's name, and the effect templates are made without a
            // parent too, so the template flag is what tells them apart.
            n += root->name == name && !root->is_template() ? 1 : 0;
        }
        return n;
    }
    /// The first copy of a template placed as a root, or null.
    engine::Object* first_copy(std::string_view name) const {
        for (engine::Object* root : world.roots()) {
            if (root->name == name && !root->is_template()) {
                return root;
            }
        }
        return nullptr;
    }
    int stored(state::Int_Key key) { return state::Get(world.settings(), key); }
};
