#pragma once
// A perspective camera at its object's world position, looking along the object's forward (+z).
//
// The view is left-handed like the world (x right, y up, z forward); the projection maps it to GL clip
// space. The vertical field of view is in degrees and the aspect comes from the world's screen
// (RenderSystem::screen, 1080 × 1920 until the client sets it). Screen points are in pixels from the
// bottom-left corner, with z the distance in front of the camera along its forward: z ≤ 0 means the
// point is behind the camera, and its x and y are then mirrored through the centre, as a projection
// gives them. The object's scale does not affect the view. The main camera is the active, enabled
// Camera on an active object tagged "MainCamera"; find it with `Camera::main` where it is needed.

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Screen.h"

#include <string_view>

namespace engine {

class World;

/// A ray from the camera into the scene: ORIGIN on the near plane, DIRECTION unit length.
struct ScreenRay {
    Vec3 origin;                      ///< world space, on the near plane
    Vec3 direction = Vec3::forward(); ///< unit length

    /// The point DISTANCE metres along the ray.
    [[nodiscard]] constexpr Vec3 point_at(float distance) const { return origin + direction * distance; }
};

class Camera : public ComponentBase<Camera> {
  public:
    ENGINE_COMPONENT(Camera)
    /// The tag that marks the main camera's object.
    static constexpr std::string_view MAIN_TAG = "MainCamera";

    float field_of_view = 60.0f; ///< vertical, degrees (clamped to 1..179 when used)
    float near_plane = 0.3f;     ///< metres, > 0
    float far_plane = 1000.0f;   ///< metres, > near_plane
    Color clear_color = {0.53f, 0.74f, 0.90f, 1.0f};

    /// The main camera of WORLD, or null when there is none.
    static Camera* main(World& world);

    /// The world's screen.
    [[nodiscard]] Screen screen() const;
    /// Screen width ÷ height.
    [[nodiscard]] float aspect() const { return screen().aspect(); }
    /// The eye, the object's world position.
    [[nodiscard]] Vec3 position() const;
    /// The viewing direction, the object's forward (unit).
    [[nodiscard]] Vec3 forward() const;
    /// World to view space (rotation and translation only).
    [[nodiscard]] Mat4 view_matrix() const;
    /// View to GL clip space.
    [[nodiscard]] Mat4 projection_matrix() const;
    /// World to GL clip space.
    [[nodiscard]] Mat4 view_projection_matrix() const { return projection_matrix() * view_matrix(); }
    /// WORLD_POINT in pixels from the bottom-left corner, z = distance in front of the camera.
    [[nodiscard]] Vec3 world_to_screen(Vec3 world_point) const;
    /// The ray through a pixel position (from the bottom-left corner).
    [[nodiscard]] ScreenRay screen_to_ray(Vec2 pixel) const;
    /// 1 ÷ tan(half the vertical field of view in use).
    [[nodiscard]] float focal_scale() const;
    /// The near and far planes in use (x near > 0, y far > near).
    [[nodiscard]] Vec2 clip_range() const;

  private:
    /// The object's world pose without its scale.
    [[nodiscard]] Pose eye_pose() const;
};

} // namespace engine
