#pragma once
// A showcase camera that circles its target: it looks at the target and slides along its own right axis
// every frame, which turns the slide into an orbit.

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

class Camera_Rotate : public engine::ComponentBase<Camera_Rotate> {
  public:
    ENGINE_COMPONENT(Camera_Rotate)

    engine::Ref<engine::Object> target; ///< the object to circle

    void awake() override;
    void update() override;
    /// The target's position when the camera was created.
    [[nodiscard]] engine::Vec3 Start_Point() const { return m_point; }

  private:
    float m_speedMod = 10.0f; ///< sideways units per second
    engine::Vec3 m_point{};
};
