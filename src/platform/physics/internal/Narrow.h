#pragma once
// Exact tests between collider shapes, on their world form (WorldShape).
//
// Every shape is a prism along the vertical axis: spheres and capsules are vertical segments with a
// radius ("round" shapes), boxes are rectangles turned by a yaw and extruded between two heights. So every
// pairing splits into a horizontal part and a vertical part and is tested exactly: round against round by
// segment distance, round against box in the box's own frame, box against box by separating axes on the
// ground plane plus the height interval. Rays start outside a shape to hit it; a ray that starts inside
// a shape does not hit that shape. Nothing here allocates or logs.

#include "platform/physics/Collider.h"

#include <cmath>

namespace engine::physics_detail {

/// An axis-aligned bounding box.
struct Bounds {
    Vec3 min;
    Vec3 max;
};

/// True when A and B overlap, grown by MARGIN.
[[nodiscard]] inline bool bounds_overlap(const Bounds& a, const Bounds& b, float margin) {
    return a.min.x <= b.max.x + margin && b.min.x <= a.max.x + margin && a.min.z <= b.max.z + margin &&
           b.min.z <= a.max.z + margin && a.min.y <= b.max.y + margin && b.min.y <= a.max.y + margin;
}
/// The cosine and sine of a yaw in degrees. An unturned box (most storeys) skips the library calls: the
/// same values, cos(±0) = 1 and sin(±0) = ±0.
inline void yaw_cos_sin(float yaw_degrees, float& cos_yaw, float& sin_yaw) {
    const float radians = yaw_degrees * DEGREES_TO_RADIANS;
    if (radians == 0.0f) {
        cos_yaw = 1.0f;
        sin_yaw = radians;
        return;
    }
    cos_yaw = std::cos(radians);
    sin_yaw = std::sin(radians);
}
/// An upright capsule at POSE: CENTRE in the object's space, RADIUS and full HEIGHT before scale.
[[nodiscard]] WorldShape capsule_shape(const Pose& pose, Vec3 centre, float radius, float height);
/// The bounds of SHAPE.
[[nodiscard]] Bounds bounds_of(const WorldShape& shape);
/// True when A and B overlap or lie within MARGIN of each other (touching counts).
[[nodiscard]] bool shapes_touch(const WorldShape& a, const WorldShape& b, float margin);
/// The shortest push that moves MOVER out of OTHER, or false when they do not overlap.
[[nodiscard]] bool penetration(const WorldShape& mover, const WorldShape& other, Vec3& push);
/// Distance along the unit DIRECTION from ORIGIN to where the ray enters SHAPE, within MAX_DISTANCE.
[[nodiscard]] bool ray_hit(const WorldShape& shape, Vec3 origin, Vec3 direction, float max_distance, float& distance,
                           Vec3& normal);

} // namespace engine::physics_detail
