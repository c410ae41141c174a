/*
 * Builds the splash screen from the main menu's data, using the same colours, sizes and texts as
 * the menu. The menu's records are prepared before any object is made, then come the sound
 * manager, the camera and the canvas with its gradient, crowd, texts and loading bar. The
 * SplashScript is created last and receives the name of the scene to go to next.
 */
#include "scenes/Splash_Scene.h"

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
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Main_Menu_Data.h"
#include "scenes/Menu_Records.h"
#include "scenes/Menu_Widgets.h"

namespace {

// A crowd of coloured dots under the name: the game in one picture.
void add_crowd(engine::World& world, engine::Object& canvas, const Main_Menu_Data& data) {
    engine::Object& crowd = Add_Rect(world, "Crowd", canvas, At({0.5f, 0.5f}, {0, -40}, {900, 300}));
    const char* colours[] = {"wheel_first", "wheel_even", "wheel_odd", "gold", "gem", "play"};
    // The fixed seed gives the same picture at each launch; changing the order of the three draws
    // below, or their number, rearranges the dots.
    engine::Random random(0x5a1a5); // decoration: it leaves the world's draws to the game
    for (int i = 0; i < 46; ++i) {
        const float x = random.range(-420.0f, 420.0f);
        const float y = random.range(-120.0f, 120.0f);
        // Lower dots are drawn larger, as if nearer: the factor is 1.3 at y = -120 and 0.7 at y =
        // 120, so widths run from about 24 to 83 units.
        const float size = random.range(34.0f, 64.0f) * (1.0f - y / 400.0f);
        // The index wraps over the six colours; 46 dots are seven full rounds and four more, so
        // the first four colours get one dot extra.
        Add_Shape(world, "Dot", crowd, At({0.5f, 0.5f}, {x, y}, {size, size}), data.colour(colours[i % 6]), "circle");
    }
    Add_Shape(world, "Leader", crowd, At({0.5f, 0.5f}, {0, -10}, {110, 110}), data.colour("play"), "circle");
}

void add_loading_bar(engine::World& world, engine::Object& canvas, const Main_Menu_Data& data, double seconds) {
    Add_Shape(world, "Loading_Track", canvas, At({0.5f, 0}, {0, 260}, {640, 40}), data.colour("bar_track"));
    engine::Image& fill =
        Add_Shape(world, "Loading_Fill", canvas, At({0.5f, 0}, {-320, 260}, {640, 40}), data.colour("bar_fill"));
    // A pivot x of 0 makes the scale work from the left edge, so the fill grows to the right and
    // not outwards from its middle.
    fill.object().get_component<engine::RectTransform>()->pivot = {0, 0};
    // The fill starts at 0.02 of its 640 units, 12.8 wide, and the tween brings it to full width
    // over SECONDS, fast at first and slowing towards the end.
    fill.object().set_local_scale({0.02f, 1, 1});
    world.system<engine::Tweens>().scale(fill.object(), {1, 1, 1}, static_cast<float>(seconds),
                                         {.ease = engine::Ease::OUT_QUAD});
    Add_Text(world, "Loading_Text", canvas, At({0.5f, 0}, {0, 320}, {640, 60}), data.text("loading"),
             {.size = data.size("hint"), .colour = data.colour("hint")});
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
    Add_Gradient(world, "Background", canvas, Fill_Parent(), data.colour("splash_top"), data.colour("splash_bottom"),
                 32);
    add_crowd(world, canvas, data);
    Add_Text(world, "Title", canvas, At({0.5f, 0.5f}, {0, 300}, {1000, 220}), data.text("game_name"),
             {.size = data.size("splash_title"), .colour = data.colour("title")});
    Add_Text(world, "Tagline", canvas, At({0.5f, 0.5f}, {0, 160}, {1000, 80}), data.text("tagline"),
             {.size = data.size("rank_name"), .colour = data.colour("gold")});
    // The duration is SplashScript's own constant, so the bar follows when that constant changes.
    add_loading_bar(world, canvas, data, SplashScript::LOAD_SECONDS);
    auto& splash = world.create_object("SplashScript").add_component<SplashScript>();
    // The name is set after the component was added, so it is not yet there while add_component
    // runs.
    splash.Scene_Name = data.splash_next_scene;
}
