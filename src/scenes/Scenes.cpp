#include "scenes/Scenes.h"

#include "platform/core/World.h"
#include "scenes/Game_Scene.h"

void Register_Scenes(engine::World& world) { world.register_scene(GAME_SCENE_NAME, Build_Game_Scene); }
