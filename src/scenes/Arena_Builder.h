#pragma once
// The first arena: a flat street grid of blocks of buildings, road markings and boundary walls, all
// static solids (the navmesh is baked from them).

#include "platform/core/Object.h"
#include "scenes/Scene_Data.h"

/// Builds the arena under a new root "Arena" and returns it.
engine::Object& Build_Arena(engine::World& world, const Arena_Data& arena);
