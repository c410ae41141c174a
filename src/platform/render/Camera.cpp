/*
 * Chooses the main camera and converts between world points, view space and pixels. Matrices and
 * pixel conversions share one scale-free eye pose and the same clamped lens values, so drawing and
 * picking agree. The screen is read from the world's RenderSystem on each call, so a resize takes
 * effect at once.
 */
#include "platform/render/Camera.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float MINIMUM_DEPTH = 1e-6f;
} // namespace

namespace {
Camera* active_camera_on(const Object* object) {
    Camera* camera = object != nullptr ? object->get_component<Camera>() : nullptr;
    return camera != nullptr && camera->is_active_and_enabled() ? camera : nullptr;
}
} // namespace

Camera* Camera::main(World& world) {
    // The usual case, one tagged object, without building a list every frame.
    if (Camera* first = active_camera_on(world.find_with_tag(MAIN_TAG))) {
        return first;
    }
    // The first tagged object may lack a usable camera while a later one has it.
    for (Object* object : world.find_all_with_tag(MAIN_TAG)) {
        if (auto* camera = object->get_component<Camera>(); camera != nullptr && camera->is_active_and_enabled()) {
            return camera;
        }
    }
    return nullptr;
}

Screen Camera::screen() const {
    return world().system<RenderSystem>().screen;
}

Vec3 Camera::position() const {
    return object().position();
}

Vec3 Camera::forward() const {
    return object().forward();
}

Pose Camera::eye_pose() const {
    const Pose pose = object().world_pose();
    // Unit scale keeps the pose rigid, which inverse_rigid in view_matrix needs.
    return {pose.position, pose.rotation, Vec3::one()};
}

float Camera::focal_scale() const {
    // At 0 or 180 degrees the tangent or its inverse breaks down. A view of 90 degrees gives a
    // scale of 1.
    const float fov = std::clamp(field_of_view, 1.0f, 179.0f);
    return 1.0f / std::tan(fov * DEGREES_TO_RADIANS * 0.5f);
}

Vec2 Camera::clip_range() const {
    const float near_value = std::max(near_plane, 1e-4f);
    // Keeps far beyond near even if the fields are swapped: near 0.3 with far 0.1 gives 0.3003.
    return {near_value, std::max(far_plane, near_value * 1.001f)};
}

Mat4 Camera::view_matrix() const {
    return Mat4::from_pose(eye_pose()).inverse_rigid();
}

Mat4 Camera::projection_matrix() const {
    const Vec2 range = clip_range();
    return Mat4::perspective(std::clamp(field_of_view, 1.0f, 179.0f), aspect(), range.x, range.y);
}

Vec3 Camera::world_to_screen(Vec3 world_point) const {
    const Vec3 view = eye_pose().inverse_transform_point(world_point);
    const Screen target = screen();
    const float f = focal_scale();
    float depth = view.z;
    // Avoids dividing by zero in the eye's plane while keeping the side; the returned z stays
    // unadjusted.
    if (std::fabs(depth) < MINIMUM_DEPTH) {
        depth = depth < 0.0f ? -MINIMUM_DEPTH : MINIMUM_DEPTH;
    }
    const float ndc_x = f / target.aspect() * view.x / depth;
    const float ndc_y = f * view.y / depth;
    // With a 90 degree view on 1080 × 1920, view point (0, 1, 2) has ndc_y 0.5 and lands at (540,
    // 1440).
    return {(ndc_x + 1.0f) * 0.5f * float(target.width), (ndc_y + 1.0f) * 0.5f * float(target.height), view.z};
}

ScreenRay Camera::screen_to_ray(Vec2 pixel) const {
    const Screen target = screen();
    const float width = float(std::max(target.width, 1));
    const float height = float(std::max(target.height, 1));
    const float ndc_x = pixel.x / width * 2.0f - 1.0f;
    const float ndc_y = pixel.y / height * 2.0f - 1.0f;
    const float f = focal_scale();
    // The view-space point at depth 1 that projects to the pixel.
    const Vec3 at_unit_depth{ndc_x * target.aspect() / f, ndc_y / f, 1.0f};
    const Pose eye = eye_pose();
    // Scaled before normalizing, so the origin has exactly the near depth.
    return {eye.position + eye.rotation.rotate(at_unit_depth * clip_range().x),
            eye.rotation.rotate(at_unit_depth).normalized()};
}

} // namespace engine
