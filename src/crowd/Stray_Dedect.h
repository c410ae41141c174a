#pragma once
// The touch detector on a stray's first child: whichever crowd touches it first recruits the stray.

#include "platform/core/Object.h"

class Stray;

class Stray_Dedect : public engine::ComponentBase<Stray_Dedect> {
  public:
    ENGINE_COMPONENT(Stray_Dedect)

    engine::Ref<Stray> stray;

    void on_trigger_enter(engine::Collider& other) override;

  private:
    void Recruit_For_Rival(engine::Object& rival_leader);
    void Recruit_For_Player(engine::Object& player_leader, bool by_leader);
    /// A copy of the character's follower template here, following LEADER; null without a template.
    engine::Object* Create_Follower(int character_index, engine::Object& leader, engine::Object& container);
    void Join_Step(engine::Object& follower);
};
