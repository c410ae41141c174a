/*
 * Tests a container's child count against its limit; equality counts as full.
 */
#include "crowd/Crowd_Limit.h"

bool Crowd_Is_Full(const engine::Object& container) {
    const auto* limit = container.get_component<Crowd_Limit>();
    return limit != nullptr && static_cast<int>(container.child_count()) >= limit->Most_Followers;
}
