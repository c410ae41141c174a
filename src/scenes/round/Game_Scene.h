#pragma once
// The round scene "Game_Scene": the arena, the player's ten leaders (only the selected one active), the
// crowd containers, the four rivals, the stray spawner, the interface with the joystick, the camera and
// the scene's sound manager. Every tunable value comes from assets/.

#include "menus/Scene_Manager.h" // the scene's name

namespace engine {
class World;
}

/// Builds the round scene into WORLD. Throws engine::AssetError for bad authored data.
void Build_Game_Scene(engine::World& world);
