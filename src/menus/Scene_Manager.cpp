/*
 * Each request passes the world one of the header's name constants.
 */
#include "menus/Scene_Manager.h"

#include "platform/core/World.h"

void Scene_Manager::Game_Scene() {
    world().request_scene(GAME_SCENE_NAME);
}

void Scene_Manager::Main_Menu() {
    world().request_scene(MAIN_MENU_SCENE_NAME);
}
