#pragma once
// A beaten crowd does not scatter: once its leader falls, the followers it leaves join the victor, each
// where it stood, in the victor's colours (those the victor's crowd has no room for go). Left standing, they
// would be nobody's crowd, and the crowd that beat them would keep fighting them for nothing. Every fight
// against the beaten crowd ends with it.

namespace engine {
class Object;
}
class Characters;

/// Takes every follower of BEATEN (a fallen leader's container) into CONTAINER, the crowd of LEADER, as
/// followers of character CHARACTER_INDEX tagged TAG; returns how many joined.
int Take_Over_Crowd(engine::Object& beaten, Characters* registry, int character_index, engine::Object& leader,
                    engine::Object& container, const char* tag);
