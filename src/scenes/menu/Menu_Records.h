#pragma once
// The menus' records at launch and in every scene. `Prepare_Menu_Records` reads and checks every record
// the menus use (one AssetError naming the file and the field), takes the stored wallet and character
// states over their authored values, and applies the stored (or first-launch) volume: call it once at
// launch, before any scene, so that a bad record stops the launch and a round started directly sees
// what the player owns. `Add_Progress_Keeper` puts the keeper that stores the wallet and the shop
// states whenever they change into the scene being built: the menu has one; a scene that changes
// the wallet (the round's coin claim) needs one too.

namespace engine {
class World;
}

/// Reads, checks and restores the menus' records; applies the volume.
void Prepare_Menu_Records(engine::World& world);
/// Adds the scene's Progress_Keeper (build it first, so that it starts before anything reads the records).
void Add_Progress_Keeper(engine::World& world);
