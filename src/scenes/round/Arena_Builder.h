#pragma once
// The city block of the round: the storey, building and street templates made from the arena's authored
// values, the tile map that lays them out, and the ground and walls around the streets it placed. The
// ground and the buildings' storeys are static solids, so the navmesh baked after this walks the streets.
// The templates hang, dormant, under "Arena/Templates"; the pieces under "Tile_Map", "Roads",
// "Cross_Roads" and "Corner_Roads".

#include "platform/core/Object.h"
#include "scenes/shared/Scene_Data.h"

/// Builds the arena and returns its root "Arena". Bounds that leave the block without a street, or an
/// arena too large to bake, stop the build with an AssetError naming the file and the field.
engine::Object& Build_Arena(engine::World& world, const Arena_Data& arena);
