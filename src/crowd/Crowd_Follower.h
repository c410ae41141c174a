#pragma once
// The one way a crowd gains a member: a copy of the character's follower template, placed at a point
// with no rotation, as the last child of the crowd's container, following the crowd's leader; none
// joins a crowd that is full (Crowd_Limit.h).

#include "platform/base/Math.h"

namespace engine {
class Object;
}
class Characters;

/// The new follower; null when the crowd is full, or (one error from the registry) when the character has
/// no template.
engine::Object* Create_Crowd_Follower(Characters* registry, int character_index, engine::Vec3 at,
                                      engine::Object& leader, engine::Object& container);
