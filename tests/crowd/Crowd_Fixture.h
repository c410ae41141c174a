/*
 * Builds a small round that crowd tests share: a world on a fixed seed, a registry of two follower
 * templates, and empty containers for the player's and a rival's crowd. Both leader builders wire
 * their components to the same round data and to the registry's Characters while the leader is
 * inactive, then activate it. A test should step once before it relies on the templates, and
 * should make the player before a rival, because the rival's patrol looks the player up by tag as
 * it is built. Time moves only when a test steps the world.
 */
#pragma once
// The smallest round for crowd tests: the character registry with two follower templates, the crowd
// containers, the player's leader and, when asked, a rival leader; stepped at the fixed step.

#include "crowd/NPC_Follow.h"
#include "crowd/Player.h"
#include "menus/Characters.h"
#include "menus/Shop_System_Class.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VariableJoystick.h"
#include "rivals/Enemy.h"
#include "rivals/Patrol.h"
#include "rivals/Player_Names_Class.h"
#include "round/In_Game_Data_Class.h"

#include <gtest/gtest.h>

/// The round's joystick area over the lower part of the screen, with its ring (300 units across) at the bottom
/// centre; tests place the ring or change the stick's type as they need.
inline engine::VariableJoystick& Add_Round_Joystick(engine::World& world) {
    engine::Object& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    engine::Object& area = world.create_object("Variable_Joystick", &canvas);
    auto& area_rect = area.add_component<engine::RectTransform>();
    // The anchors span the full width of the canvas at its bottom edge, so a width of 0 in
    // size_delta means no extra width, while 900 is the real height, growing upwards from the
    // pivot at the bottom.
    area_rect.anchor_min = {0, 0};
    area_rect.anchor_max = {1, 0};
    area_rect.pivot = {0.5f, 0};
    area_rect.size_delta = {0, 900};
    engine::Object& ring = world.create_object("Background", &area);
    auto& ring_rect = ring.add_component<engine::RectTransform>();
    ring_rect.anchor_min = ring_rect.anchor_max = {0.5f, 0};
    ring_rect.size_delta = {300, 300};
    auto& stick = area.add_component<engine::VariableJoystick>();
    stick.background = &ring_rect;
    return stick;
}

// The members build on one another in declaration order: the world takes a pointer to the assets,
// and make_registry needs both. Moving managements above either would use a member before it is
// constructed.
class CrowdFixture : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 5, .assets = &assets}};
    In_Game_Data_Class round;
    Player_Names_Class names{{"Ayşe", "Kerem"}};
    engine::Object& managements = make_registry();
    engine::Object& group = world.create_object("Strays_Group");
    engine::Object& player_crowd = world.create_object("Player_Crowd", &group);
    engine::Object& rival_crowd = world.create_object("Enemy_Crowd_1", &group);

    std::shared_ptr<const engine::AnimatorController> controller() {
        return assets.record<engine::AnimationLibrary>().controller("Character");
    }

    engine::Object& make_registry() {
        engine::Object& registry = world.create_object("Managements");
        registry.set_tag("Managements");
        for (int i = 0; i < 2; ++i) {
            engine::Object& follower = world.create_template("Follower_" + std::to_string(i), &registry);
            follower.set_tag("Player_Stray");
            follower.add_component<engine::Animator>(controller());
            follower.add_component<engine::NavAgent>().stopping_distance = 1.5f;
            follower.add_component<engine::SphereCollider>(engine::SphereColliderDesc{.is_trigger = true});
            follower.add_component<NPC_Follow>();
        }
        // Characters is added after the loop, so that both templates are already children of the
        // registry when it starts and collects them.
        registry.add_component<Characters>();
        return registry;
    }

    Player& make_player(engine::Vec3 at = {}) {
        engine::Object& leaders = world.create_object("Players");
        engine::Object& leader = world.create_object("Player_0", &leaders);
        // Inactive while it is assembled, so that Player does not wake before its parent crowd,
        // index, round data and characters are set.
        leader.set_active(false);
        leader.set_tag("Player");
        leader.set_local_position(at);
        leader.add_component<engine::Animator>(controller());
        Player& player = leader.add_component<Player>();
        player.Player_Parent = player_crowd;
        player.Player_Index = 0;
        player.In_Game_Data_Class = &round;
        player.characters = managements.get_component<Characters>();
        leader.set_active(true);
        return player;
    }
    /// A hidden trail given to PLAYER, which an energy boost shows.
    engine::Object& give_trail(Player& player) {
        engine::Object& trail = world.create_object("Trail");
        trail.set_active(false);
        player.Trails = {engine::Ref<engine::Object>(trail)};
        return trail;
    }

    Enemy& make_rival(engine::Vec3 at, int followers_wanted = 5) {
        engine::Object& leader = world.create_object("Enemy_1");
        leader.set_active(false);
        leader.set_tag("Enemy");
        leader.set_local_position(at);
        leader.add_component<engine::Animator>(controller());
        leader.add_component<engine::NavAgent>();
        leader.add_component<engine::CapsuleCollider>(engine::CapsuleColliderDesc{.centre = {0, 1, 0}});
        Enemy& enemy = leader.add_component<Enemy>();
        enemy.Enemy_Parent = rival_crowd;
        // Index 1 keeps the rival apart from the player, who holds index 0 in the same round data.
        enemy.Player_Index = 1;
        enemy.In_Game_Data_Class = &round;
        enemy.player_Names_Class = &names;
        enemy.Enemy_Type_Index = 1;
        enemy.Characters = managements.get_component<Characters>();
        leader.add_component<Patrol>().Player = world.find_with_tag("Player");
        leader.set_active(true);
        (void)followers_wanted;
        return enemy;
    }

    /// Lets the registry collect its templates (it does so when it starts).
    void start_round() { step(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.step_fixed();
        }
    }
    // Rounds to the nearest whole step at 60 steps a second: 2.9 gives 174 + 0.5, cut to 174
    // steps. Without the added half, a product that falls just below a whole number would lose a
    // step.
    void seconds(double s) { step(static_cast<int>(s * 60.0 + 0.5)); }
};
