/*
 * Builds the menu world in a fixed order: records are checked and restored first, then come the
 * sound and scene managers, the showroom with its dressed models, and last the interface under one
 * canvas. One Menu_Build is passed from step to step and carries the world, the authored data and
 * pointers to what has been built, so a step may rely only on what earlier steps left in it. The
 * canvas is inactive while its parts are added and is switched on at the very end.
 */
#include "scenes/menu/Main_Menu_Scene.h"

#include "audio/Sound_Manager_Builder.h"
#include "menus/Announcement.h"
#include "menus/Canvas_Fit.h"
#include "menus/Menu_Keys.h"
#include "menus/Scene_Manager.h"
#include "menus/Settings_System.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scenes/menu/Main_Menu_Parts.h"
#include "scenes/menu/Menu_Records.h"
#include "scenes/menu/Wardrobe_Records.h"
#include "scenes/shared/Look_Builder.h"
#include "scenes/shared/Online_Builder.h"
#include "scenes/shared/Online_Data.h"
#include "scenes/shared/Scene_Data.h"

namespace {

void build_showroom(Menu_Build& build) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Object& camera_object = world.create_object("Main Camera");
    camera_object.set_tag(engine::Camera::MAIN_TAG);
    auto& camera = camera_object.add_component<engine::Camera>();
    camera.field_of_view = data.camera_field_of_view;
    camera.clear_color = data.colour("sky");
    camera_object.set_position(data.camera_position);
    camera_object.look_at(data.camera_target);
    camera_object.add_component<engine::AudioListener>();
    engine::Object& sun = world.create_object("Sun");
    sun.set_local_rotation(engine::Quat::euler({50, -30, 0}));
    sun.add_component<engine::Light>().intensity = 1.1f;

    auto& materials = world.system<engine::RenderSystem>().materials();
    // The material is looked up as "Menu/" plus the disc's name, so each disc needs a name of its
    // own to keep its own colour and glow.
    auto add_disc = [&](const char* name, engine::Vec3 at, engine::Vec3 scale, const char* colour, float glow) {
        engine::Object& disc = world.create_object(name);
        disc.set_position(at);
        disc.set_local_scale(scale);
        auto& renderer = disc.add_component<engine::MeshRenderer>();
        renderer.mesh = engine::MeshLibrary::shared().get(engine::MeshKind::CYLINDER);
        renderer.material =
            materials.find_or_create(std::string("Menu/") + name, {.color = data.colour(colour), .emission = glow});
    };
    const engine::Vec3 feet = data.model_position;
    // Both discs are placed relative to the models' position, so moving the models in the data
    // moves the podium too. The rim is wider (1.75 against 1.55) and its centre lies 0.06 lower,
    // so it shows around the podium's foot.
    add_disc("Podium_Rim", feet + engine::Vec3{0, -0.16f, 0}, {1.75f, 0.14f, 1.75f}, "podium_rim", 0.6f);
    add_disc("Podium", feet + engine::Vec3{0, -0.1f, 0}, {1.55f, 0.2f, 1.55f}, "podium", 0.3f);
}

// One model per character under "Characters_Group"; the group shows the selected one.
void build_character_models(Menu_Build& build) {
    engine::World& world = build.world;
    const Character_Looks& looks = world.assets().record<Character_Looks>();
    // Checked before the group is created, so a wrong number of looks throws before any model
    // exists.
    if (looks.looks.size() != CHARACTER_COUNT) {
        throw engine::AssetError((world.assets().folder() / Character_Looks::ASSET_FILE).string(), "looks",
                                 "the menu shows one model per character (10)");
    }
    engine::Object& group = world.create_object("Characters_Group");
    group.set_position(build.data.model_position);
    auto controller = world.assets().record<engine::AnimationLibrary>().controller("Character");
    // Models are created in the order of the looks, so child k of the group is the character of
    // look k.
    for (const Character_Look& look : looks.looks) {
        engine::Object& model = world.create_object("Model_" + look.name, &group);
        model.set_local_scale(engine::Vec3::one() * looks.scale);
        model.set_local_rotation(engine::Quat::angle_axis(build.data.model_turn, engine::Vec3::up()));
        Dress_Character(model, look);
        // Without a "Character" controller the model is still built and dressed; it just gets no
        // Animator.
        if (controller != nullptr) {
            model.add_component<engine::Animator>(controller);
        }
        model.add_component<Character_Rotate>().Rotation_Speed = build.data.Rotation_Speed;
    }
    build.character_group = &group;
}

// The canvas is returned for the caller to switch off and on, and also kept in the build for steps
// that receive nothing but the build.
engine::Object& build_canvas(Menu_Build& build) {
    engine::World& world = build.world;
    world.system<engine::EventSystem>();
    engine::Object& canvas = world.create_object("Canvas");
    canvas.layer = engine::LAYER_UI;
    canvas.add_component<engine::Canvas>();
    canvas.add_component<Canvas_Fit>();
    build.canvas = &canvas;
    return canvas;
}

// Copies the popups and the main button as they stand at the time of the call. A popup added to
// the build afterwards would be unknown to the keys, so this runs after the panels, bars and
// popups are built.
void build_keys(Menu_Build& build) {
    auto& keys = build.world.create_object("Menu_Keys").add_component<Menu_Keys>();
    for (engine::Object* popup : build.popups) {
        keys.Popups.emplace_back(popup);
    }
    keys.Main_Button = build.main_bar_button;
}

} // namespace

void Build_Main_Menu_Scene(engine::World& world) {
    engine::Assets& assets = world.assets();
    Menu_Build build{world, assets.record<Main_Menu_Data>()};
    // Comes first so that a bad record throws while the scene is still empty. It is also the only
    // step given the build before sound_settings is dereferenced below, so the two must keep this
    // order.
    Check_Menu_Records(build);
    Add_Progress_Keeper(world);
    Prepare_Wardrobe(world); // before the models are dressed: they wear what was put on
    Add_Wardrobe_Keeper(world);
    Apply_First_Launch_Levels(world, *build.sound_settings);
    Build_Sound_Manager(world);
    world.create_object("Scene_Manager").add_component<Scene_Manager>();
    build_showroom(build);
    build_character_models(build);
    engine::Object& canvas = build_canvas(build);
    canvas.set_active(false); // every part in place before the interface wakes
    Build_Menu_Panels(build);
    Build_Top_Bar(build);
    Build_Bottom_Bar(build);
    Build_Menu_Popups(build);
    Build_Online_Menu(world, canvas, assets.record<Online_Data>(), assets.record<Game_Scene_Data>().look);
    Build_Menu_Notice(build);
    Add_Level_Unlocks(build);
    build_keys(build);
    canvas.set_active(true);
}
