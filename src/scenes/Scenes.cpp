/*
 * Ties each scene's name to the function that builds it, so that the world can start one by name.
 */
#include "scenes/Scenes.h"

#include "platform/core/World.h"
#include "scenes/menu/Main_Menu_Scene.h"
#include "scenes/round/Game_Scene.h"
#include "scenes/splash/Splash_Scene.h"

void Register_Scenes(engine::World& world) {
    world.register_scene(GAME_SCENE_NAME, Build_Game_Scene);
    world.register_scene(MAIN_MENU_SCENE_NAME, Build_Main_Menu_Scene);
    world.register_scene(SPLASH_SCENE_NAME, Build_Splash_Scene);
}
