#pragma once
// A stray: an unattached character that struts back and forth between two points until a crowd
// recruits it; while idle rivals pass by, it lures them towards itself.

#include "platform/base/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace engine {
class Animator;
class NavAgent;
} // namespace engine
class Characters;

class Stray : public engine::ComponentBase<Stray> {
  public:
    ENGINE_COMPONENT(Stray)

    std::vector<engine::Vec3> waypoints;
    engine::Ref<engine::Object> Popup_Crowd;
    engine::Ref<engine::Object> Join_Particle;
    engine::Ref<::Characters> Characters;
    engine::Vec3 Crowd_Particle_Pos; ///< where a follower's recruit shows its "+1", from where the recruit happened
    engine::Ref<engine::Object> Join_Particle_2;

    void awake() override;
    void update() override { Waypoints(); }
    void on_trigger_enter(engine::Collider& other) override;

    void Waypoints();

  private:
    void Face_Waypoint();

    engine::Ref<engine::Animator> Stray_Anim;
    engine::Ref<engine::NavAgent> agent;
    int indexer = 0;
    float threshold = 1.0f;
};
