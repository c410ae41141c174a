#pragma once
// A landed punch's sound: one of the five punch sounds, drawn uniformly, at a point.

#include "platform/base/Math.h"

namespace engine {
class World;
}

void Play_Punch_Sound(engine::World& world, engine::Vec3 at);
