#pragma once
// A second, simpler clearing ray: each frame after all movement, a ray 100 units along the camera's
// forward, against layer 0 only, removes every hit whose body object lies on the "TransparentFX" layer
// (the object of the collider's physics body, or the collider's own object without one).

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsWorld.h"

#include <vector>

class Camera_Transparent : public engine::ComponentBase<Camera_Transparent> {
  public:
    ENGINE_COMPONENT(Camera_Transparent)

    static constexpr float RAY_LENGTH = 100.0f;

    engine::Ref<engine::Object> player; ///< the leader; authored, unused

    void late_update() override;

  private:
    std::vector<engine::RaycastHit> m_hits; // scratch for the ray
};
