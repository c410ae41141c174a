#pragma once
// The round's street pickups (their templates, looks and spawner) and the trail a boosted leader leaves.

#include "platform/core/Object.h"
#include "scenes/shared/Scene_Data.h"

/// The pickup templates under TEMPLATES and the spawner that scatters them over the authored points,
/// each point moved to the nearest street (navmesh) point. Needs the navmesh baked.
void Build_Boosts(engine::World& world, const Game_Scene_Data& data, engine::Object& templates);

/// A dormant trail behind LEADER, shown while an energy boost lasts.
engine::Object& Make_Trail(engine::World& world, engine::Object& leader, const Boost_Data& boosts);
