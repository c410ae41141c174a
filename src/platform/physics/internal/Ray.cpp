/*
 * Finds where a ray first enters a collider shape and the surface normal there. ray_hit picks the
 * test by kind: a round shape takes the nearest entry among its side wall and two end spheres,
 * while a box is turned into its own frame and cut by three slabs. The distance limit is applied
 * last, so a hit beyond it has already written distance and normal; use them only when the result
 * is true.
 */
#include "platform/physics/internal/Narrow.h"

#include <cmath>
#include <limits>

namespace engine::physics_detail {
namespace {

constexpr float NO_HIT = std::numeric_limits<float>::infinity();

/// Entry distance of a ray (ORIGIN relative to the sphere's centre) into a sphere of RADIUS, or NO_HIT.
float ray_sphere(Vec3 origin, Vec3 direction, float radius) {
    // The direction must be unit length, as the quadratic's leading term is left out. From 5 in
    // front of a sphere of radius 1, b is -5, c is 24 and the discriminant 1, so t is 4.
    const float b = origin.dot(direction);
    const float c = origin.length_squared() - radius * radius;
    const float discriminant = b * b - c;
    if (c <= 0.0f || discriminant < 0.0f) {
        return NO_HIT;
    }
    // The smaller root is the entry. It is negative when the sphere lies behind the origin.
    const float t = -b - std::sqrt(discriminant);
    return t >= 0.0f ? t : NO_HIT;
}

bool ray_round(const WorldShape& shape, Vec3 origin, Vec3 direction, float& distance, Vec3& normal) {
    const Vec3 o = origin - shape.centre;
    const float hs = shape.half_segment;
    const float r = shape.radius;
    const float axis_y = clamp(o.y, -hs, hs);
    if ((o - Vec3{0.0f, axis_y, 0.0f}).length_squared() <= r * r) {
        return false; // starts inside
    }
    float best = NO_HIT;
    const float a = direction.x * direction.x + direction.z * direction.z;
    // A nearly vertical ray cannot be divided by a, and can enter only through an end sphere.
    if (a > 1e-12f) {
        const float b = o.x * direction.x + o.z * direction.z;
        const float c = o.x * o.x + o.z * o.z - r * r;
        const float discriminant = b * b - a * c;
        if (discriminant >= 0.0f) {
            const float t = (-b - std::sqrt(discriminant)) / a;
            const float y = o.y + t * direction.y;
            // The wall exists only between the segment's ends; beyond them the end spheres decide.
            if (t >= 0.0f && y >= -hs && y <= hs) {
                best = t;
            }
        }
    }
    for (const float end : {hs, -hs}) {
        const float t = ray_sphere(o - Vec3{0.0f, end, 0.0f}, direction, r);
        if (t < best) {
            best = t;
        }
    }
    if (best == NO_HIT) {
        return false;
    }
    const Vec3 hit = o + direction * best;
    normal = (hit - Vec3{0.0f, clamp(hit.y, -hs, hs), 0.0f}).normalized();
    distance = best;
    return true;
}

/// Slab test on one local axis; narrows [enter, leave] and notes the entering axis.
bool slab(float origin, float direction, float half, int axis, float& enter, float& leave, int& enter_axis,
          float& enter_sign) {
    // A ray parallel to the slab never crosses its faces, so it passes if it starts between them
    // and leaves the range alone.
    if (std::fabs(direction) < 1e-12f) {
        return origin >= -half && origin <= half;
    }
    // From -5 towards +1 with half 2, near is 3 and far 7, entering the low face with sign -1.
    // From the other side the two swap and the sign becomes +1.
    float near = (-half - origin) / direction;
    float far = (half - origin) / direction;
    float sign = -1.0f;
    if (near > far) {
        std::swap(near, far);
        sign = 1.0f;
    }
    if (near > enter) {
        enter = near;
        enter_axis = axis;
        enter_sign = sign;
    }
    leave = std::fmin(leave, far);
    return enter <= leave;
}

bool ray_box(const WorldShape& box, Vec3 origin, Vec3 direction, float& distance, Vec3& normal) {
    float c = 1.0f;
    float s = 0.0f;
    yaw_cos_sin(box.yaw_degrees, c, s);
    const Vec3 rel = origin - box.centre;
    const Vec3 o{rel.x * c - rel.z * s, rel.y, rel.x * s + rel.z * c};
    const Vec3 d{direction.x * c - direction.z * s, direction.y, direction.x * s + direction.z * c};
    const Vec3 h = box.half_extents;
    float enter = -NO_HIT;
    float leave = NO_HIT;
    int axis = -1;
    float sign = 0.0f;
    // The range must start at minus infinity: a ray that begins inside then ends with a negative
    // enter and is rejected. The axis stays -1 if no slab set an entry.
    if (!slab(o.x, d.x, h.x, 0, enter, leave, axis, sign) || !slab(o.y, d.y, h.y, 1, enter, leave, axis, sign) ||
        !slab(o.z, d.z, h.z, 2, enter, leave, axis, sign) || enter < 0.0f || axis < 0) {
        return false; // missed, or starts inside
    }
    const Vec3 local_normal{axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    normal = {local_normal.x * c + local_normal.z * s, local_normal.y, -local_normal.x * s + local_normal.z * c};
    // Turning the ray into the box's frame keeps lengths, so this is also the world distance.
    distance = enter;
    return true;
}

} // namespace

bool ray_hit(const WorldShape& shape, Vec3 origin, Vec3 direction, float max_distance, float& distance, Vec3& normal) {
    const bool hit = shape.kind == ShapeKind::BOX ? ray_box(shape, origin, direction, distance, normal)
                                                  : ray_round(shape, origin, direction, distance, normal);
    return hit && distance <= max_distance;
}

} // namespace engine::physics_detail
