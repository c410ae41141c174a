#pragma once
// Registers every scene of the game with the world, by name.

namespace engine {
class World;
}

void Register_Scenes(engine::World& world);
