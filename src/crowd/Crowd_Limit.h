#pragma once
// The most followers one crowd may hold, on the crowd's container. A frame carries a bounded number of
// followers (their steering, contacts and drawing), and a pickup that multiplies a crowd would otherwise
// take it past that: a full crowd takes no more members, so a stray it recruits or a reward it earns then
// adds nobody. A container without one has no limit.

#include "platform/core/Object.h"

class Crowd_Limit : public engine::ComponentBase<Crowd_Limit> {
  public:
    ENGINE_COMPONENT(Crowd_Limit)

    int Most_Followers = 0; ///< the crowd's largest size in followers, the leader not counted (authored)
};

/// Whether CONTAINER holds as many followers as its limit allows.
bool Crowd_Is_Full(const engine::Object& container);
