/*
 * Turns a character index into a live follower: two early exits that create nothing, then a copy
 * of the template, then its follow state pointed at the leader.
 */
#include "crowd/Crowd_Follower.h"

#include "crowd/Crowd_Limit.h"
#include "crowd/NPC_Follow.h"
#include "menus/Characters.h"
#include "platform/core/World.h"

engine::Object* Create_Crowd_Follower(Characters* registry, int character_index, engine::Vec3 at,
                                      engine::Object& leader, engine::Object& container) {
    // Tested before the registry is asked, so a full crowd causes no template lookup.
    if (Crowd_Is_Full(container)) {
        return nullptr;
    }
    engine::Object* follower_template = registry != nullptr ? registry->Template_Of(character_index) : nullptr;
    if (follower_template == nullptr) {
        return nullptr;
    }
    engine::Object& follower = leader.world().instantiate(*follower_template, at, engine::Quat::identity(), &container);
    // A template without NPC_Follow still yields a follower, just one with no leader set.
    if (auto* follow = follower.get_component<NPC_Follow>()) {
        follow->transformToFollow = leader;
        follow->Main_Follow = leader;
        follow->Follow_State = true;
    }
    return &follower;
}
