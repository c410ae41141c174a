/*
 * Assembles a whole round in one pass: arena, camera, interface, templates, crowds, leaders,
 * rivals, strays, pickups and end panels. Build_Game_Scene fetches the records, resets the round's
 * state and then calls the builders one after another, passing most of them a Build whose pointers
 * are filled in along the way. A builder may read only what an earlier one has stored, so the
 * order of the calls is part of the design. Objects whose components need their fields or
 * neighbours when they wake are made inactive and activated later. Objects without a pointer in
 * Build are found again by name, so those names must stay in step.
 */
#include "scenes/round/Game_Scene.h"

#include "arena/Camera_Transparent.h"
#include "arena/Follow_the_Target.h"
#include "arena/HideObjects.h"
#include "audio/Sound_Manager_Builder.h"
#include "crowd/Crowd_Limit.h"
#include "crowd/Kill.h"
#include "crowd/Leader_Parts.h"
#include "crowd/NPC_Follow.h"
#include "crowd/Npc_Spawner.h"
#include "crowd/Pit.h"
#include "crowd/Player.h"
#include "crowd/Player_Collision.h"
#include "crowd/Player_Fight.h"
#include "crowd/Stray.h"
#include "menus/Canvas_Fit.h"
#include "menus/Characters.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Rank_System.h"
#include "menus/Shop_System_Class.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VariableJoystick.h"
#include "rivals/Enemy.h"
#include "rivals/Enemy_Collision.h"
#include "rivals/Enemy_Fight.h"
#include "rivals/Patrol.h"
#include "rivals/Player_Names_Class.h"
#include "round/Count_Down.h"
#include "round/Count_Down_Text.h"
#include "round/Game_Preparation.h"
#include "round/In_Game_Data_Class.h"
#include "round/Panel_Manager.h"
#include "round/Round_Music.h"
#include "round/Timer.h"
#include "scenes/end/End_Panels_Builder.h"
#include "scenes/menu/Menu_Records.h"
#include "scenes/menu/Wardrobe_Records.h"
#include "scenes/round/Arena_Builder.h"
#include "scenes/round/Boost_Builder.h"
#include "scenes/round/Round_Interface.h"
#include "scenes/round/Standings_Builder.h"
#include "scenes/shared/Look_Builder.h"
#include "scenes/shared/Scene_Data.h"
#include "scenes/shared/Scene_Parts.h"
#include "state/Stored_Keys.h"

namespace {

// Layers 8 to 12: one per crowd container, for its followers.
constexpr int FIRST_CROWD_LAYER = 8;
// The contact grid's cell: a crowd makes no contacts with itself, so cells may be large and hold many of
// its followers (round frame, 2,000 followers: the contact step about an eighth cheaper than at the
// default 3, and no dearer where two crowds fight). Only the cost changes: the pairs are the same.
constexpr float CONTACT_CELL_SIZE = 4.0f;

// Everything the builders share while the scene is put together.
struct Build {
    // The struct owns none of the scene objects. Its pointers stay null until the builder that
    // sets them has run, and the later builders mostly use them unchecked.
    engine::World& world;
    const Game_Scene_Data& data;
    const Character_Looks& looks;
    std::shared_ptr<const engine::AnimatorController> character_controller;
    engine::Object* templates = nullptr; // dormant holder of the popups, labels and effects
    // The children's order carries meaning: child 0 is the player's crowd and child n belongs to
    // the rival whose Player_Index is n.
    engine::Object* strays_group = nullptr;
    engine::Object* managements = nullptr;
    engine::Object* size_label = nullptr;
    engine::Object* point_cursor = nullptr;
    engine::Object* plus_10_popup = nullptr;
    engine::Object* popup_crowd = nullptr;
    engine::Object* join_particle = nullptr;
    engine::Object* join_particle_2 = nullptr;
    engine::Object* punch_particle = nullptr;
    engine::Object* death_particle = nullptr;
    Panel_Manager* panel_manager = nullptr;
    // Set at the end of build_leaders; the camera parts and each rival's Patrol take it from here,
    // so both are built afterwards.
    engine::Object* selected_leader = nullptr;
    // Kept in slot order, so entry 0 is Enemy_1. The rivals are inactive while the scene is built,
    // so later builders use these pointers and do not search by name.
    std::vector<engine::Object*> rivals;
};

// The scale is the same on all axes, which lets the collider radii below be turned into local
// units with a single division.
engine::Vec3 scale_of(const Character_Looks& looks) {
    return engine::Vec3::one() * looks.scale;
}

// Only the strays pass true for root motion. Followers and rivals carry a NavAgent that moves
// them, and a second source of movement from the clip would compete with it.
void add_animator(Build& build, engine::Object& object, bool root_motion) {
    auto& animator = object.add_component<engine::Animator>(build.character_controller);
    animator.apply_root_motion = root_motion;
}

void build_camera_and_light(Build& build) {
    engine::World& world = build.world;
    engine::Object& camera_object = world.create_object("Main Camera");
    camera_object.set_tag(engine::Camera::MAIN_TAG);
    auto& camera = camera_object.add_component<engine::Camera>();
    camera.field_of_view = build.data.camera_field_of_view;
    camera.clear_color = build.data.look.sky_colour;
    // The position comes before look_at, because the direction is worked out from where the camera
    // stands. The follow gets the same offset below, so the opening view and the followed view
    // agree.
    camera_object.set_position(build.data.player_start + build.data.camera_offset);
    camera_object.look_at(build.data.player_start);
    // The leader switches the three camera parts on and points the follow at itself.
    auto& follow = camera_object.add_component<Follow_the_Target>();
    follow.offset = build.data.camera_offset;
    follow._camera = camera;
    follow.set_enabled(false);
    auto& hide = camera_object.add_component<HideObjects>();
    hide.Fade = world.system<engine::RenderSystem>().materials().find_or_create(
        "Fade", engine::MaterialDesc{.color = build.data.camera_fade_colour, .transparent = true});
    // This is a bit mask, not a layer number. With only the default layer's bit set, the crowd
    // layers from 8 upwards are left out, so followers do not count as occluders.
    hide.Occlusion_Layers = 1u << engine::LAYER_DEFAULT; // every building stands on the default layer
    hide.set_enabled(false);
    camera_object.add_component<Camera_Transparent>().set_enabled(false);
    camera_object.add_component<engine::AudioListener>();

    engine::Object& sun = world.create_object("Sun");
    sun.set_local_rotation(engine::Quat::euler(build.data.look.sun_rotation));
    sun.add_component<engine::Light>().intensity = build.data.look.sun_intensity;
}

void build_interface(Build& build) {
    engine::World& world = build.world;
    world.system<engine::EventSystem>();
    engine::Object& canvas = world.create_object("Canvas");
    canvas.layer = engine::LAYER_UI;
    canvas.add_component<engine::Canvas>();
    canvas.add_component<Canvas_Fit>(); // a landscape or tablet screen keeps the portrait HUD's height
    const Game_Scene_Data& data = build.data;
    // The anchors stretch the area over the full width of the canvas, so its size adds 0 to the
    // width and only the height is authored. It rises from the bottom edge because the pivot's y
    // is 0.
    engine::Object& area = Add_Rect(world, "Variable_Joystick", canvas,
                                    {.position = {0, 0},
                                     .size = {0, data.joystick_area_height},
                                     .anchor_min = {0, 0},
                                     .anchor_max = {1, 0},
                                     .pivot = {0.5f, 0}});
    // The picture is fully clear, yet the area needs one to receive touches. The ring and the knob
    // give up their raycasts below, so a touch on them reaches the area, which holds the joystick.
    area.add_component<engine::Image>().color = engine::Color::clear();
    engine::Object& ring = Add_Rect(world, "Background", area,
                                    {.position = data.look.joystick_background_position,
                                     .size = {data.joystick_background_size, data.joystick_background_size},
                                     .anchor_min = {0.5f, 0},
                                     .anchor_max = {0.5f, 0}});
    auto& ring_image = ring.add_component<engine::Image>();
    ring_image.color = data.look.joystick_background_colour;
    ring_image.picture = "circle";
    ring_image.raycast_target = false;
    engine::Object& knob =
        Add_Rect(world, "Handle", ring, {.size = {data.joystick_handle_size, data.joystick_handle_size}});
    auto& knob_image = knob.add_component<engine::Image>();
    knob_image.color = data.look.joystick_handle_colour;
    knob_image.picture = "circle";
    knob_image.raycast_target = false;
    auto& joystick = area.add_component<engine::VariableJoystick>();
    // The joystick works on the rectangles of the ring and the knob, so both have to exist before
    // it is wired up.
    joystick.background = ring.get_component<engine::RectTransform>();
    joystick.handle = knob.get_component<engine::RectTransform>();
    joystick.dead_zone = data.joystick_dead_zone;
}

// Fills the pointers to the shared popups, labels and effects. It has to run before the registry,
// the leaders, the rivals and the strays, which copy these pointers into their components, and
// before the pickups, which hang their own templates under the same holder.
void build_templates(Build& build) {
    engine::World& world = build.world;
    const Game_Scene_Data& data = build.data;
    build.templates = &world.create_template("Templates");
    engine::Object& holder = *build.templates;
    engine::Object& size_label = world.create_template("Size_Text", &holder);
    // The "1" is only the text the template starts with.
    Style_Label(size_label.add_component<engine::TextLabel>(), "1", data.size_label_size, data.size_label_colour,
                data.look);
    build.size_label = &size_label;

    engine::Object& cursor = world.create_template("Point_Cursor", &holder);
    cursor.set_local_scale(data.look.point_cursor_scale);
    auto& marker = cursor.add_component<engine::MeshRenderer>();
    marker.mesh = engine::MeshLibrary::shared().get(engine::MeshKind::SPHERE);
    marker.material = world.system<engine::RenderSystem>().materials().find_or_create(
        "Point_Cursor", engine::MaterialDesc{.color = data.cursor_colour, .emission = data.look.point_cursor_emission});
    build.point_cursor = &cursor;

    const Scene_Look& look = data.look;
    build.plus_10_popup =
        &Make_Popup_Template(world, holder, "Plus_10_Popup", look.plus_10_popup, look.plus_10_popup_seconds, look);
    build.popup_crowd =
        &Make_Popup_Template(world, holder, "Popup_Crowd", look.crowd_popup, data.strays.popup_seconds, look);
    // Both join effects last equally long, and the crowd popup above takes its time from the same
    // stray data, so the signs of a stray joining are timed together in one place.
    const float seconds = data.strays.effect_seconds;
    build.join_particle = &Make_Effect_Template(world, holder, "Join_Particle", look.join_particle, seconds, look);
    build.join_particle_2 =
        &Make_Effect_Template(world, holder, "Join_Particle_2", look.join_particle_2, seconds, look);
    const Fight_Data& fights = data.fights;
    build.punch_particle =
        &Make_Effect_Template(world, holder, "Punch_Particle", fights.hit_effect, fights.hit_effect_seconds, look);
    build.death_particle =
        &Make_Effect_Template(world, holder, "Death_Particle", fights.death_effect, fights.death_effect_seconds, look);
}

// Made long before the end panels because the collision component of each leader and rival takes a
// pointer to it. It is handed to Build_End_Panels at the very end, still inactive as far as this
// builder is concerned.
void build_panel_manager(Build& build, In_Game_Data_Class& round) {
    engine::Object& manager = build.world.create_object("Panel_Manager");
    manager.set_active(false); // woken once the panels it shows and hides exist
    auto& panels = manager.add_component<Panel_Manager>();
    panels.in_Game_Data_Class = &round;
    build.panel_manager = &panels;
}

void build_kill_label(Build& build) {
    engine::World& world = build.world;
    const Fight_Data& fights = build.data.fights;
    // Needs the canvas from build_interface, as the result of the search is used at once. The
    // label hangs from the top centre, and its height follows the font: a size of 50 gives 60.
    engine::Object& label_object = Add_Rect(world, "Kill_Text", *world.find("Canvas"),
                                            {.position = fights.kill_label_position,
                                             .size = {300, fights.kill_label_size * 1.2f},
                                             .anchor_min = {0.5f, 1},
                                             .anchor_max = {0.5f, 1}});
    auto& label = label_object.add_component<engine::TextLabel>();
    Style_Label(label, "0", fights.kill_label_size, fights.kill_label_colour, build.data.look);
    // The counter is an object of its own in the world, outside the canvas. The end panels
    // therefore look up "Kill" in the world but "Kill_Text" under the canvas.
    world.create_object("Kill").add_component<Kill>().Kill_Text = label;
}

void build_pits(Build& build) {
    engine::World& world = build.world;
    const Fight_Data& fights = build.data.fights;
    for (const engine::Vec3& at : fights.pits) {
        engine::Object& pit = world.create_object("Pit");
        pit.set_position(at);
        // Adding another child before this one would change which object counts as the bottom.
        world.create_object("Target_Pos", &pit).set_local_position({0, -3, 0}); // the first child: the bottom
        engine::Object& hole = world.create_object("Hole", &pit);
        hole.set_local_position({0, 0.02f, 0});
        // The scale is a diameter, so the disc covers the same circle as the trigger below: a
        // radius of 1.5 gives a disc 3 wide. It lies 0.02 above the pit's origin, which keeps it
        // from coinciding with a ground at that height.
        hole.set_local_scale({fights.pit_radius * 2, 0.02f, fights.pit_radius * 2});
        auto& renderer = hole.add_component<engine::MeshRenderer>();
        renderer.mesh = engine::MeshLibrary::shared().get(engine::MeshKind::CYLINDER);
        renderer.material = world.system<engine::RenderSystem>().materials().find_or_create(
            "Pit", engine::MaterialDesc{.color = fights.pit_colour});
        pit.add_component<engine::SphereCollider>(
            engine::SphereColliderDesc{.centre = {0, 0.5f, 0}, .radius = fights.pit_radius, .is_trigger = true});
        pit.add_component<Pit>();
    }
}

void build_character_registry(Build& build, Shop_System_Class& shop) {
    engine::World& world = build.world;
    const Follower_Data& followers = build.data.followers;
    engine::Object& managements = world.create_object("Managements");
    managements.set_tag("Managements");
    build.managements = &managements;
    // The templates are added in character order, and they have to be the only children of this
    // object: check_registry walks all of them and compares their number with the character count.
    for (int index = 0; index < CHARACTER_COUNT; ++index) {
        const Character_Look& look = build.looks.looks[static_cast<size_t>(index)];
        engine::Object& follower = world.create_template("Follower_" + look.name, &managements);
        follower.set_tag("Player_Stray");
        follower.set_local_scale(scale_of(build.looks));
        Dress_Character(follower, look);
        add_animator(build, follower, false);
        auto& agent = follower.add_component<engine::NavAgent>();
        agent.speed = followers.speed;
        agent.acceleration = followers.acceleration;
        agent.angular_speed = followers.angular_speed;
        agent.stopping_distance = followers.stopping_distance;
        agent.radius = followers.radius;
        // The radius is given in local units and grows with the object's scale, so it is divided
        // by that scale first. With a scale of 2, an authored 1.2 becomes 0.6 here and 1.2 again
        // in the world. The centre is not divided, so it sits at 1.8.
        follower.add_component<engine::SphereCollider>(engine::SphereColliderDesc{
            .centre = {0, 0.9f, 0}, .radius = followers.trigger_radius / build.looks.scale, .is_trigger = true});
        follower.add_component<NPC_Follow>().Punch_Particle = build.punch_particle;
    }
    // Added after the loop, so the follower templates are already there when the component is
    // created. Leaders and rivals take their pointer to it later.
    auto& registry = managements.add_component<Characters>();
    registry.shop_System_Class = &shop;
}

// A registry entry the crowds cannot copy would fail later, mid-round: refuse it while building.
void check_registry(const engine::Object& managements) {
    // The counter serves twice: it gives the position of a faulty template in the message, and
    // after the loop it is the total, so a registry with too few or too many entries is refused as
    // well.
    size_t index = 0;
    for (const engine::Object* follower_template : managements.children()) {
        if (follower_template->get_component<NPC_Follow>() == nullptr ||
            follower_template->get_component<engine::NavAgent>() == nullptr) {
            throw engine::AssetError("scene Game_Scene", "Managements/" + follower_template->name,
                                     "follower template " + std::to_string(index) +
                                         " lacks its NPC_Follow or navigation agent");
        }
        ++index;
    }
    if (index != CHARACTER_COUNT) {
        throw engine::AssetError("scene Game_Scene", "Managements", "expected one follower template per character");
    }
}

// Makes one container per crowd and gives each its own physics layer. build_leaders takes child 0
// and build_rival takes child slot + 1, so there must be at least one container more than there
// are rivals.
void build_crowd_containers(Build& build) {
    engine::World& world = build.world;
    engine::Object& group = world.create_object("Strays_Group");
    build.strays_group = &group;
    engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();
    physics.set_cell_size(CONTACT_CELL_SIZE);
    for (int i = 0; i < CROWD_COUNT; ++i) {
        engine::Object& container =
            world.create_object(i == 0 ? std::string("Player_Crowd") : "Enemy_Crowd_" + std::to_string(i), &group);
        // The layer follows the crowd's number: Enemy_Crowd_3 gets layer 11.
        container.layer = FIRST_CROWD_LAYER + i;
        container.add_component<Crowd_Limit>().Most_Followers = build.data.most_followers_per_crowd;
        // Only the pairing of a layer with itself is switched off. Followers of different crowds
        // can still touch, which would stop if two containers shared a layer.
        physics.set_layer_collision(container.layer, container.layer, false);
    }
}

// Builds a leader for each character, all at the same start and all with Player_Index 0, since
// they are alternatives for the one player. They share crowd container 0 for the same reason.
void build_leaders(Build& build, Shop_System_Class& shop, In_Game_Data_Class& round) {
    engine::World& world = build.world;
    engine::Object& players = world.create_object("Players");
    players.set_active(false); // activated below, once every leader is in place, so preparation picks one
    for (int index = 0; index < CHARACTER_COUNT; ++index) {
        const Character_Look& look = build.looks.looks[static_cast<size_t>(index)];
        engine::Object& leader = world.create_object("Player_" + look.name, &players);
        leader.set_tag("Player");
        leader.set_local_position(build.data.player_start);
        leader.set_local_scale(scale_of(build.looks));
        Dress_Character(leader, look);
        add_animator(build, leader, false);
        auto& player = leader.add_component<Player>();
        player.Player_Parent = build.strays_group->child(0);
        player.Size_Text_Prb = build.size_label;
        player.Point_Cursor = build.point_cursor;
        player.Plus_10_Popup = build.plus_10_popup;
        player.Player_Index = 0;
        player.Start_Followers = build.data.player_start_followers;
        player.Follower_Speed = build.data.followers.speed;
        player.In_Game_Data_Class = &round;
        player.characters = build.managements->get_component<Characters>();
        // The trail is parented to this leader, so each one needs its own and cannot share a
        // template's.
        player.Trails.emplace_back(Make_Trail(world, leader, build.data.boosts));
        auto& collision = leader.add_component<Player_Collision>();
        collision.Death_Particle = build.death_particle;
        collision.panel_Manager = build.panel_manager;
        collision.Overrun_Share = build.data.fights.overrun_share;
        leader.add_component<Player_Fight>().Punch_Particle = build.punch_particle;
    }
    // Both components sit on the parent of all the leaders. They are added while it is inactive,
    // so they wake together with the leaders.
    auto& preparation = players.add_component<Game_Preparation>();
    preparation.shop_System_Class = &shop;
    players.add_component<Round_Music>();
    players.set_active(true);
    // The leaders are the only children here and were added in character order, so the selected
    // character's index is also the child's index. It has to lie between 0 and CHARACTER_COUNT -
    // 1.
    const int selected = shop.Selected_Character(0);
    build.selected_leader = players.child(static_cast<size_t>(selected));
}

// The occlusion parts look from the selected leader; the follow is pointed by the leader itself.
void aim_camera_parts(Build& build) {
    // Needs build.selected_leader, so it runs after build_leaders. A missing camera or component
    // is passed over without an error, and the targets then stay unset.
    engine::Object* camera = build.world.find("Main Camera");
    if (camera == nullptr) {
        return;
    }
    if (auto* hide = camera->get_component<HideObjects>()) {
        hide->target = build.selected_leader;
    }
    if (auto* transparent = camera->get_component<Camera_Transparent>()) {
        transparent->player = build.selected_leader;
    }
}

engine::TextLabel& add_rival_label(engine::World& world, const std::string& name, engine::Object& rival,
                                   const Label_Look& look, const Scene_Look& style) {
    auto& label = Add_World_Label(world, name, &rival, look, style);
    // The tilt is set afterwards on the label's own object, the same way as for the pickups'
    // labels.
    label.object().set_local_rotation(Label_Tilt());
    return label;
}

// Slots count from 0, but 0 is the player's number, so names, crowd and Player_Index all use slot
// + 1. Slot 2 becomes Enemy_3 with Patrol_Points_3, the crowd at child 3 and Player_Index 3.
void build_rival(Build& build, size_t slot, In_Game_Data_Class& round, Player_Names_Class& names) {
    engine::World& world = build.world;
    const Rival_Data& rivals = build.data.rivals;
    // The type picks the look and is also given to Enemy below. type_indexes, patrol_loops and
    // starts are all read at the same slot, so each needs an entry for every rival.
    const int type_index = rivals.type_indexes[slot];
    const Character_Look& look = build.looks.looks[static_cast<size_t>(type_index)];
    // The points hang from an object of their own and not from the rival. As its children they
    // would move along with it, and it would never reach them.
    engine::Object& points = world.create_object("Patrol_Points_" + std::to_string(slot + 1));
    for (const engine::Vec3& point : rivals.patrol_loops[slot]) {
        world.create_object("Point", &points).set_local_position(point);
    }
    engine::Object& rival = world.create_object("Enemy_" + std::to_string(slot + 1));
    rival.set_active(false); // held back until the countdown releases it
    rival.set_tag("Enemy");
    rival.set_local_position(rivals.starts[slot]);
    rival.set_local_scale(scale_of(build.looks));
    Dress_Character(rival, look);
    add_animator(build, rival, false);
    // Kinematic, so that forces and collisions do not push the body about while the navigation
    // agent steers it.
    rival.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
    rival.add_component<engine::CapsuleCollider>(LEADER_CAPSULE);
    // The volume opponents touch to reach the leader (the capsule is its body).
    const float touch = build.data.fights.rival_trigger_radius / build.looks.scale;
    rival.add_component<engine::SphereCollider>(
        engine::SphereColliderDesc{.centre = {0, 0.9f, 0}, .radius = touch, .is_trigger = true});
    auto& agent = rival.add_component<engine::NavAgent>();
    agent.speed = rivals.speed;
    agent.acceleration = rivals.acceleration;
    agent.angular_speed = rivals.angular_speed;
    agent.stopping_distance = rivals.stopping_distance;
    const Scene_Look& scene_look = build.data.look;
    // The labels come before Enemy because it takes references to both.
    auto& name_label = add_rival_label(world, "Name_Text", rival, scene_look.rival_name_label, scene_look);
    auto& size_label = add_rival_label(world, "Size_Text", rival, scene_look.rival_size_label, scene_look);

    auto& enemy = rival.add_component<Enemy>();
    enemy.Enemy_Parent = build.strays_group->child(slot + 1);
    enemy.Player_Index = static_cast<int>(slot) + 1;
    enemy.In_Game_Data_Class = &round;
    enemy.player_Names_Class = &names;
    enemy.Enemy_Type_Index = type_index;
    enemy.Start_Followers = rivals.start_followers;
    // The same value as the agent's speed above; the two should be changed together.
    enemy.Leader_Speed = rivals.speed;
    enemy.Follower_Speed = build.data.followers.speed;
    enemy.Characters = build.managements->get_component<Characters>();
    enemy.Name_Text = name_label;
    enemy.Size_Text = size_label;
    enemy.Trails.emplace_back(Make_Trail(world, rival, build.data.boosts));
    auto& patrol = rival.add_component<Patrol>();
    // The points are added in the authored order, which is the order of the patrol loop.
    for (engine::Object* point : points.children()) {
        patrol.points.emplace_back(point);
    }
    // This is the leader the shop selected, so every rival is built after build_leaders.
    patrol.Player = build.selected_leader;
    patrol.Chase_Range = rivals.chase_range;
    patrol.Stray_Range = rivals.stray_range;
    patrol.Hunt_Range = rivals.hunt_range;
    patrol.Hunt_Margin = rivals.hunt_margin;
    auto& collision = rival.add_component<Enemy_Collision>();
    collision.Death_Particle = build.death_particle;
    collision.panel_Manager = build.panel_manager;
    collision.Overrun_Share = build.data.fights.overrun_share;
    rival.add_component<Enemy_Fight>().Punch_Range = build.data.fights.rival_punch_range;
    // The countdown, the standings, the labels, the markers and the end panels all work from this
    // list; a rival left out here would be unknown to each of them.
    build.rivals.push_back(&rival);
}

void build_strays(Build& build) {
    engine::World& world = build.world;
    const Stray_Data& data = build.data.strays;
    std::vector<engine::Ref<engine::Object>> stray_templates;
    // The strays have their own list of looks, separate from the playable characters, and each
    // look becomes one template under the shared holder.
    for (const Character_Look& look : build.looks.strays) {
        engine::Object& stray = world.create_template("Stray_" + look.name, build.templates);
        stray.set_local_scale(scale_of(build.looks));
        Dress_Character(stray, look);
        add_animator(build, stray, true);
        stray.add_component<engine::SphereCollider>(engine::SphereColliderDesc{
            .centre = {0, 1, 0}, .radius = data.lure_radius / build.looks.scale, .is_trigger = true});
        engine::Object& detector = world.create_object("Detector", &stray);
        detector.set_local_position({0, 0.9f, 0});
        // The detector inherits the stray's scale, so its own is divided by it: an authored 1.5 at
        // a scale of 2 becomes 0.75 and measures 1.5 in the world. Its height of 0.9 is not
        // divided.
        detector.set_local_scale(engine::Vec3::one() * (data.detector_scale / build.looks.scale));
        auto& behaviour = stray.add_component<Stray>();
        behaviour.Popup_Crowd = build.popup_crowd;
        behaviour.Join_Particle = build.join_particle;
        behaviour.Join_Particle_2 = build.join_particle_2;
        behaviour.Crowd_Particle_Pos = data.crowd_particle_pos;
        stray_templates.emplace_back(stray);
    }
    engine::Object& spawner = world.create_object("Npc_Spawner");
    // Held inactive until its points, templates and wave time are set, so that it does not start
    // without them.
    spawner.set_active(false);
    engine::Object& points = world.create_object("Spawn_Points", &spawner);
    for (const engine::Vec3& point : data.spawn_points) {
        // The spawner and this group both stay at the origin, so the local positions equal the
        // authored world positions. Moving either would shift all the points.
        world.create_object("Spawn_Point", &points).set_local_position(point);
    }
    auto& stray_spawner = spawner.add_component<Npc_Spawner>();
    stray_spawner.Npc_Array = stray_templates;
    stray_spawner.Wave_Seconds = data.wave_seconds;
    spawner.set_active(true);
}

void build_countdown(Build& build) {
    engine::World& world = build.world;
    engine::Object& canvas = *world.find("Canvas");
    const Scene_Look& look = build.data.look;
    engine::Object& countdown =
        Add_Rect(world, "Count_Down", canvas, {.position = look.countdown_position, .size = look.countdown_size});
    countdown.set_active(false); // the referee or the tutorial shows it, and its beep follows from then
    auto& label = countdown.add_component<engine::TextLabel>();
    label.font_size = look.countdown_font_size;
    label.color = look.countdown_colour;
    label.outline = true;
    label.text = "";
    auto& animator = countdown.add_component<engine::Animator>(
        world.assets().record<engine::AnimationLibrary>().controller("Count_Down"));
    (void)animator;
    countdown.add_component<Count_Down_Text>();
    auto& count_down = countdown.add_component<Count_Down>();
    // Runs after all the rivals are built, because a rival missing from this list would not be
    // released by the countdown.
    for (engine::Object* rival : build.rivals) {
        count_down.Enemies.emplace_back(rival);
    }
}

// What the end screen replaces: the characters, and the interface and spawners of play.
void build_end_panels(Build& build, In_Game_Data_Class& round) {
    engine::World& world = build.world;
    engine::Object& canvas = *world.find("Canvas");
    // Held-back objects are inactive, so they are looked up under their parent.
    auto part = [](engine::Object* found, const char* name) -> engine::Object* {
        if (found == nullptr) {
            throw engine::AssetError("scene Game_Scene", name, "the end panels need this object");
        }
        return found;
    };
    End_Panels_Scene scene{.panel_manager = *build.panel_manager,
                           .countdown = *part(canvas.find_child("Count_Down"), "Count_Down")};
    for (const char* name : {"Players", "Strays_Group", "Npc_Spawner"}) {
        scene.characters.push_back(part(world.find(name), name));
    }
    // The rivals come from the list because they are inactive and have no common parent to look
    // under.
    scene.characters.insert(scene.characters.end(), build.rivals.begin(), build.rivals.end());
    for (const char* name : {"Boost_Spawner", "Kill", "Crowd_Labels"}) {
        scene.in_round.push_back(part(world.find(name), name));
    }
    // These are looked up as children of the canvas. Count_Down is also passed on its own above,
    // so it appears in the scene description twice.
    for (const char* name : {"Variable_Joystick", "Timer", "Kill_Text", "Kill_Icon", "Standings", "Distance_Cursor",
                             "Distance_Calculator", "Count_Down"}) {
        scene.in_round.push_back(part(canvas.find_child(name), name));
    }
    Build_End_Panels(world, round, scene);
}

// The round clock, which the interface holds, announces the showdown.
void set_showdown(Build& build) {
    // Runs after the interface is built. If the canvas, the clock or its Timer is missing, nothing
    // is set and no error is raised here; build_end_panels is the one that refuses a canvas
    // without a "Timer".
    engine::Object* canvas = build.world.find("Canvas");
    engine::Object* clock = canvas != nullptr ? canvas->find_child("Timer") : nullptr;
    if (Timer* timer = clock != nullptr ? clock->get_component<Timer>() : nullptr) {
        timer->Showdown_Seconds = build.data.rivals.showdown_seconds;
    }
}

// A round entered without the menu (the menu's rank display restores the rank) still shows the
// stored rank's next threshold.
void restore_rank(engine::World& world) {
    auto& ranks = world.assets().record<My_Scriptable_Objects_Class>();
    // A negative index means that no rank has been loaded yet. An index of 0 or more is left
    // alone, so a rank already restored by the menu is not read again.
    if (ranks.Current_Rank_Index < 0) {
        Load_Stored_Rank(ranks, world.settings());
    }
}

} // namespace

void Build_Game_Scene(engine::World& world) {
    engine::Assets& assets = world.assets();
    const Game_Scene_Data& data = assets.record<Game_Scene_Data>();
    const Character_Looks& looks = assets.record<Character_Looks>();
    Shop_System_Class& shop = assets.record<Shop_System_Class>();
    In_Game_Data_Class& round = assets.record<In_Game_Data_Class>();
    Player_Names_Class& names = assets.record<Player_Names_Class>();
    Add_Progress_Keeper(world); // first: the coin claim changes the wallet, which is kept across launches
    Prepare_Wardrobe(world);    // the leaders and followers wear what the wardrobe put on
    // The record comes from the assets and not from the objects built below, so values from an
    // earlier round could still be in it. It is reset before any component receives it. The state
    // is the text "null", not an empty pointer.
    round.Game_State = "null";
    round.Crowd_Sizes.fill(0);
    round.Showdown = false;
    restore_rank(world);

    // Only the first four members are given; the pointers start as null and the list of rivals as
    // empty.
    Build build{world, data, looks, assets.record<engine::AnimationLibrary>().controller("Character")};
    Build_Arena(world, data.arena);
    // The bake needs the arena's solids and has to come before the rivals' agents and
    // Build_Boosts, which looks up street points. At this moment the scene holds no characters,
    // pits or pickups that could end up in the navmesh.
    world.system<engine::Navigation>().bake_from_scene();
    Build_Sound_Manager(world);
    build_camera_and_light(build);
    build_interface(build);
    build_templates(build);
    // Comes before the leaders and rivals, whose collision components store the pointer.
    build_panel_manager(build, round);
    build_character_registry(build, shop);
    // Checked before any leader or rival takes its pointer to the registry.
    check_registry(*build.managements);
    build_crowd_containers(build);
    build_leaders(build, shop, round);
    aim_camera_parts(build);
    for (size_t slot = 0; slot < static_cast<size_t>(RIVAL_COUNT); ++slot) {
        build_rival(build, slot, round, names);
    }
    build_strays(build);
    build_pits(build);
    Build_Boosts(world, data, *build.templates);
    // The countdown needs the finished list of rivals and the canvas.
    build_countdown(build);
    build_kill_label(build);
    Build_Round_Interface(world, round);
    // The clock is made by Build_Round_Interface, so this has to follow it.
    set_showdown(build);
    Build_Standings(world, round, build.rivals);
    Build_Crowd_Labels(world, build.rivals);
    Build_Rival_Markers(world, build.rivals);
    Build_Distance_Readout(world);
    // Stays last, because it searches by name for objects from nearly all the builders above and
    // throws if one does not exist yet.
    build_end_panels(build, round);
}
