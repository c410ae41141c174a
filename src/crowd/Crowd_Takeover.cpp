#include "crowd/Crowd_Takeover.h"

#include "crowd/Crowd_Follower.h"
#include "crowd/NPC_Follow.h"
#include "platform/core/World.h"

#include <vector>

namespace {

/// Ends the fight of every crowd beside BEATEN (the crowds' containers share a parent) that is aimed at it.
void End_Fights_With(engine::Object& beaten) {
    engine::Object* crowds = beaten.parent();
    if (crowds == nullptr) {
        return;
    }
    for (engine::Object* crowd : crowds->children()) {
        if (crowd == &beaten) {
            continue;
        }
        for (engine::Object* member : crowd->children()) {
            auto* follow = member->get_component<NPC_Follow>();
            if (follow != nullptr && follow->Fight_State && follow->parent_Enemy.get() == &beaten) {
                follow->Stop_Fight(); // the whole crowd and its leader stand down
                break;
            }
        }
    }
}

} // namespace

int Take_Over_Crowd(engine::Object& beaten, Characters* registry, int character_index, engine::Object& leader,
                    engine::Object& container, const char* tag) {
    if (&beaten == &container) {
        return 0;
    }
    End_Fights_With(beaten);
    // From a copy: outside a frame a removal applies at once.
    const std::vector<engine::Object*> members = beaten.children();
    int joined = 0;
    for (engine::Object* member : members) {
        if (member->removal_pending()) {
            continue; // struck down already
        }
        const engine::Vec3 at = member->position();
        leader.world().remove(*member);
        if (engine::Object* follower = Create_Crowd_Follower(registry, character_index, at, leader, container)) {
            follower->set_tag(tag);
            ++joined;
        }
    }
    return joined;
}
