#pragma once
// Switches between the game's scenes; bound to buttons (play, continue) and called by the waiting clock.

#include "platform/core/Object.h"

inline constexpr const char* GAME_SCENE_NAME = "Game_Scene";
inline constexpr const char* MAIN_MENU_SCENE_NAME = "Main_Menu";

class Scene_Manager : public engine::ComponentBase<Scene_Manager> {
  public:
    ENGINE_COMPONENT(Scene_Manager)

    /// Loads "Game_Scene" at the end of this frame, replacing the current scene.
    void Game_Scene();
    /// Loads "Main_Menu" at the end of this frame.
    void Main_Menu();
};
