#pragma once
// The wardrobes' part in building a scene: the ten wardrobes bound to the garment materials the
// characters are dressed with in this world, and, once per run, what the player bought and put on taken
// over from the stored settings. Every scene that shows characters prepares them before dressing any.

namespace engine {
class World;
}

/// Binds the wardrobes' garment materials in WORLD and restores the stored states and colours (once per
/// run). Throws AssetError naming assets/wardrobe.json and the field when the wardrobe data is bad.
void Prepare_Wardrobe(engine::World& world);
/// The keeper that stores the wardrobes' states and colours as they change (the menu, where they do).
void Add_Wardrobe_Keeper(engine::World& world);
