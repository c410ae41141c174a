#include "scenes/splash/Splash_Scene.h"

#include "audio/Sound_Manager_Builder.h"
#include "menus/Canvas_Fit.h"
#include "menus/SplashScript.h"
#include "platform/base/Random.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scenes/menu/Main_Menu_Data.h"
#include "scenes/menu/Menu_Records.h"
#include "scenes/shared/Menu_Widgets.h"
#include "scenes/shared/Panel_Elements.h"

namespace {

// A crowd of coloured dots around its leader under the name: the game in one picture. Scattered, not
// authored one by one; the leader is drawn over them.
void scatter_crowd(engine::World& world, engine::Object& crowd, const Main_Menu_Data& data) {
    engine::Object& leader = Panel_Part(crowd, "Leader", data.file);
    const char* colours[] = {"wheel_first", "wheel_even", "wheel_odd", "gold", "gem", "play"};
    engine::Random random(0x5a1a5); // decoration: it leaves the world's draws to the game
    for (int i = 0; i < 46; ++i) {
        const float x = random.range(-420.0f, 420.0f);
        const float y = random.range(-120.0f, 120.0f);
        const float size = random.range(34.0f, 64.0f) * (1.0f - y / 400.0f);
        Add_Shape(world, "Dot", crowd, At({0.5f, 0.5f}, {x, y}, {size, size}), data.colour(colours[i % 6]), "circle");
    }
    leader.set_sibling_index(crowd.child_count() - 1);
}

// The bar fills from its left end over the splash's seconds.
void fill_loading_bar(engine::World& world, engine::Object& fill, double seconds) {
    fill.set_local_scale({0.02f, 1, 1});
    world.system<engine::Tweens>().scale(fill, {1, 1, 1}, static_cast<float>(seconds),
                                         {.ease = engine::Ease::OUT_QUAD});
}

} // namespace

void Build_Splash_Scene(engine::World& world) {
    engine::Assets& assets = world.assets();
    const Main_Menu_Data& data = assets.record<Main_Menu_Data>();
    // The menu is loaded from a running frame, where a bad record could not stop the launch cleanly:
    // its records are checked here, while the launch can still refuse them.
    Prepare_Menu_Records(world);
    Build_Sound_Manager(world);
    engine::Object& camera_object = world.create_object("Main Camera");
    camera_object.set_tag(engine::Camera::MAIN_TAG);
    camera_object.add_component<engine::Camera>().clear_color = data.colour("splash_bottom");
    world.system<engine::EventSystem>();
    engine::Object& canvas = world.create_object("Canvas");
    canvas.layer = engine::LAYER_UI;
    canvas.add_component<engine::Canvas>();
    canvas.add_component<Canvas_Fit>();
    Build_Menu_Elements(world, canvas, data.splash);
    scatter_crowd(world, Panel_Part(canvas, "Crowd", data.file), data);
    fill_loading_bar(world, Panel_Part(canvas, "Loading_Fill", data.file), SplashScript::LOAD_SECONDS);
    auto& splash = world.create_object("SplashScript").add_component<SplashScript>();
    splash.Scene_Name = data.splash_next_scene;
}
