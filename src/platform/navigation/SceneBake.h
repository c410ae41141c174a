#pragma once
// Gathers a NavBakeInput from the scene's static solid colliders (Navigation::bake_from_scene uses it).
//
// A box whose top is at or below `settings.ground_max_top` and whose footprint covers at least
// `settings.ground_min_area` is ground; every other static solid collider is an obstacle (spheres and
// capsules as their bounding boxes). Triggers, bodies and character controllers are left out, as are
// inactive objects. Reads the scene once; keeps nothing.

#include "platform/navigation/NavBake.h"

namespace engine {

class World;

/// The bake input for WORLD's current static solid colliders, with SETTINGS attached.
NavBakeInput collect_scene_bake_input(World& world, const NavBakeSettings& settings = {});

} // namespace engine
