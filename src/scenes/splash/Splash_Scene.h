#pragma once
// Builds the splash scene "Splash": the game's name over a crowd of dots and a loading bar, the loading
// music, and the SplashScript that moves on to the main menu 2.45 seconds in. The menu's records (the
// rank ladder, the shop, the carousel's cards and pictures) are checked while the splash is built.

namespace engine {
class World;
}

inline constexpr const char* SPLASH_SCENE_NAME = "Splash";

void Build_Splash_Scene(engine::World& world);
