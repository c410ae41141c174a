#pragma once
// The main camera trails the player's leader from above and widens its view as the crowd grows.
//
// Each frame after all movement the camera closes a fixed 10 % of the gap to the leader's position plus
// `offset` (per frame, not per second) and keeps its authored rotation. Its field of view only widens,
// at a rate and up to a cap chosen by the leader's crowd size; it never narrows. Without a target (the
// leader is gone) the camera stays where it is and its view is left alone. The target's node must carry
// a component that is a `Camera_Target` (the leader) for the view to widen.

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

class Follow_the_Target : public engine::ComponentBase<Follow_the_Target> {
  public:
    ENGINE_COMPONENT(Follow_the_Target)

    engine::Ref<engine::Object> target;    ///< the player's leader
    engine::Vec3 offset{0.0f, 7.5f, 0.0f}; ///< where the camera sits relative to the leader
    engine::Ref<engine::Camera> _camera;   ///< the camera whose view widens
    float Temp = 0.0f;                     ///< authored, unused
    bool smooth_State = false;             ///< authored, unused

    /// The share of the gap closed every frame.
    static constexpr float FOLLOW_SHARE = 0.1f;

    /// The field-of-view cap and widening rate (degrees, degrees per second) for CROWD_SIZE followers.
    struct Zoom_Step {
        float cap = 0.0f;
        float rate = 0.0f;
    };
    [[nodiscard]] static Zoom_Step Zoom_For(int crowd_size);

    void late_update() override;

  private:
    void Widen(const engine::Object& followed);
};
