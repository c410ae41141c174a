/*
 * Decides whether two collider shapes touch, and how far one must move to leave the other,
 * choosing the test by whether each shape is a box or round. A round shape against a box is
 * measured in the box's own frame, where clamping gives the closest points, and the push is turned
 * back to the world. Two boxes share one axis search for both questions. Exact contact counts as
 * touching but not as penetration. No state is kept between calls.
 */
#include "platform/physics/internal/Narrow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {
namespace {

bool is_round(const WorldShape& shape) {
    return shape.kind != ShapeKind::BOX;
}

/// A box's horizontal axes in the world: its own x and z.
struct BoxFrame {
    float cos_yaw;
    float sin_yaw;
    [[nodiscard]] Vec3 axis_x() const { return {cos_yaw, 0.0f, -sin_yaw}; }
    [[nodiscard]] Vec3 axis_z() const { return {sin_yaw, 0.0f, cos_yaw}; }
    // Takes the dot product with each horizontal axis. to_world applies the transpose, which
    // undoes this because the axes are perpendicular and of unit length.
    [[nodiscard]] Vec3 to_local(Vec3 v) const {
        return {v.x * cos_yaw - v.z * sin_yaw, v.y, v.x * sin_yaw + v.z * cos_yaw};
    }
    [[nodiscard]] Vec3 to_world(Vec3 v) const {
        return {v.x * cos_yaw + v.z * sin_yaw, v.y, -v.x * sin_yaw + v.z * cos_yaw};
    }
};

BoxFrame frame_of(const WorldShape& box) {
    BoxFrame frame{};
    yaw_cos_sin(box.yaw_degrees, frame.cos_yaw, frame.sin_yaw);
    return frame;
}

/// Signed vertical offset between the segment [low, high] and the interval [-half, half]; 0 when they overlap.
float vertical_gap(float low, float high, float half) {
    // The sign points from the interval towards the segment: with half 2, a segment from 3 to 5
    // gives 1, and one from -5 to -3 gives -1.
    if (low > half) {
        return low - half;
    }
    if (high < -half) {
        return high + half;
    }
    return 0.0f;
}

/// From the closest point of B's segment to the closest point of A's segment (round shapes).
Vec3 round_offset(const WorldShape& a, const WorldShape& b) {
    const float dy = a.centre.y - b.centre.y;
    const float reach = a.half_segment + b.half_segment;
    // Two upright segments share a height until their centres are further apart than both halves
    // together: with halves 1 and 0.5, a dy of 5 leaves a gap of 3.5 and a dy of 1 leaves 0.
    const float gap = dy > reach ? dy - reach : (dy < -reach ? dy + reach : 0.0f);
    return {a.centre.x - b.centre.x, gap, a.centre.z - b.centre.z};
}

/// From the closest point of BOX to the closest point of ROUND's segment, in the box's frame.
Vec3 round_box_offset(const WorldShape& round, const WorldShape& box, const BoxFrame& frame, Vec3& local) {
    local = frame.to_local(round.centre - box.centre);
    const Vec3 h = box.half_extents;
    // Clamping finds the box's nearest point on each horizontal axis, so all three parts are zero
    // when the segment reaches into the box. round_box_penetration relies on that to choose how to
    // push.
    return {local.x - clamp(local.x, -h.x, h.x),
            vertical_gap(local.y - round.half_segment, local.y + round.half_segment, h.y),
            local.z - clamp(local.z, -h.z, h.z)};
}

bool round_box_touch(const WorldShape& round, const WorldShape& box, float margin) {
    Vec3 local;
    const Vec3 offset = round_box_offset(round, box, frame_of(box), local);
    const float reach = round.radius + margin;
    return offset.length_squared() <= reach * reach;
}

/// Half the width of BOX projected on the horizontal unit AXIS.
float projected_half(const WorldShape& box, const BoxFrame& frame, Vec3 axis) {
    return box.half_extents.x * std::fabs(axis.dot(frame.axis_x())) +
           box.half_extents.z * std::fabs(axis.dot(frame.axis_z()));
}

/// Separating axes of two turned boxes: the least overlap along the four horizontal axes and the vertical.
/// Returns false when an axis separates them by more than MARGIN.
bool box_box_overlap(const WorldShape& a, const WorldShape& b, float margin, Vec3& axis, float& overlap) {
    const Vec3 d = a.centre - b.centre;
    // The margin is added to every overlap, so the boxes may be up to that far apart before an
    // axis rejects them. The height test comes first because it needs no yaw.
    overlap = a.half_extents.y + b.half_extents.y + margin - std::fabs(d.y);
    axis = {0.0f, d.y >= 0.0f ? 1.0f : -1.0f, 0.0f};
    if (overlap < 0.0f) {
        return false;
    }
    const BoxFrame fa = frame_of(a);
    const BoxFrame fb = frame_of(b);
    const Vec3 axes[4] = {fa.axis_x(), fa.axis_z(), fb.axis_x(), fb.axis_z()};
    for (const Vec3& candidate : axes) {
        const float distance = d.dot(candidate);
        const float along =
            projected_half(a, fa, candidate) + projected_half(b, fb, candidate) + margin - std::fabs(distance);
        if (along < 0.0f) {
            return false;
        }
        // Strictly less keeps the earlier axis on a tie, so an upright push wins over an equally
        // short sideways one.
        if (along < overlap) {
            overlap = along;
            // Turned to point from b to a, so that moving a along it by the overlap separates the
            // pair.
            axis = distance >= 0.0f ? candidate : -candidate;
        }
    }
    return true;
}

bool round_round_penetration(const WorldShape& mover, const WorldShape& other, Vec3& push) {
    const Vec3 offset = round_offset(mover, other);
    const float reach = mover.radius + other.radius;
    const float distance_squared = offset.length_squared();
    if (distance_squared >= reach * reach) {
        return false;
    }
    const float distance = std::sqrt(distance_squared);
    // Scales the offset to the missing length: with a reach of 1.5 and a distance of 1, the push
    // is half the offset. When the axes coincide there is no direction to scale and the division
    // would blow up, so world +x is used for the full reach.
    push = distance > 1e-6f ? offset * ((reach - distance) / distance) : Vec3{reach, 0.0f, 0.0f};
    return true;
}

/// The round shape's axis reaches into the box: push out through the nearest face.
Vec3 round_box_face_push(const WorldShape& round, const WorldShape& box, Vec3 local) {
    const Vec3 h = box.half_extents;
    const float r = round.radius;
    // Signed distance to the nearer x face plus the radius: with h.x 2, r 0.5 and local.x 1.5 the
    // push is 1, which leaves the axis at 2.5.
    const float push_x = local.x >= 0.0f ? h.x + r - local.x : -h.x - r - local.x;
    const float push_z = local.z >= 0.0f ? h.z + r - local.z : -h.z - r - local.z;
    // Going up, the segment's lower end must clear the top; going down, its upper end must clear
    // the bottom. With h.y 1, r 0.5, half_segment 1 and local.y 1.5, push_up is 1 and push_down is
    // -4, so up is chosen.
    const float push_up = h.y + r - (local.y - round.half_segment);
    const float push_down = -h.y - r - (local.y + round.half_segment);
    const float push_y = push_up <= -push_down ? push_up : push_down;
    if (std::fabs(push_y) <= std::fabs(push_x) && std::fabs(push_y) <= std::fabs(push_z)) {
        return {0.0f, push_y, 0.0f};
    }
    return std::fabs(push_x) <= std::fabs(push_z) ? Vec3{push_x, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, push_z};
}

bool round_box_penetration(const WorldShape& round, const WorldShape& box, Vec3& push) {
    const BoxFrame frame = frame_of(box);
    Vec3 local;
    const Vec3 offset = round_box_offset(round, box, frame, local);
    const float distance_squared = offset.length_squared();
    if (distance_squared >= round.radius * round.radius) {
        return false;
    }
    // An offset of usable length gives the push direction. Closer to zero the segment is in the
    // box or on its surface, and the direction has to come from the nearest face instead.
    if (distance_squared > 1e-12f) {
        const float distance = std::sqrt(distance_squared);
        push = frame.to_world(offset * ((round.radius - distance) / distance));
    } else {
        push = frame.to_world(round_box_face_push(round, box, local));
    }
    return true;
}

bool box_box_penetration(const WorldShape& mover, const WorldShape& other, Vec3& push) {
    Vec3 axis;
    float overlap = 0.0f;
    // With no margin, box_box_overlap still accepts boxes that just touch, so a zero overlap is
    // rejected here.
    if (!box_box_overlap(mover, other, 0.0f, axis, overlap) || overlap <= 0.0f) {
        return false;
    }
    push = axis * overlap;
    return true;
}

} // namespace

Bounds bounds_of(const WorldShape& shape) {
    Vec3 half;
    if (shape.kind == ShapeKind::BOX) {
        const BoxFrame frame = frame_of(shape);
        const float c = std::fabs(frame.cos_yaw);
        const float s = std::fabs(frame.sin_yaw);
        const Vec3 h = shape.half_extents;
        // The extent of the turned rectangle along each world axis: half extents of 2 and 1 at a
        // yaw of 90 degrees become about 1 and 2.
        half = {h.x * c + h.z * s, h.y, h.x * s + h.z * c};
    } else {
        half = {shape.radius, shape.radius + shape.half_segment, shape.radius};
    }
    return {shape.centre - half, shape.centre + half};
}

bool shapes_touch(const WorldShape& a, const WorldShape& b, float margin) {
    if (is_round(a) && is_round(b)) {
        const float reach = a.radius + b.radius + margin;
        return round_offset(a, b).length_squared() <= reach * reach;
    }
    if (is_round(a)) {
        return round_box_touch(a, b, margin);
    }
    if (is_round(b)) {
        return round_box_touch(b, a, margin);
    }
    Vec3 axis;
    float overlap = 0.0f;
    return box_box_overlap(a, b, margin, axis, overlap);
}

bool penetration(const WorldShape& mover, const WorldShape& other, Vec3& push) {
    if (is_round(mover) && is_round(other)) {
        return round_round_penetration(mover, other, push);
    }
    if (is_round(mover)) {
        return round_box_penetration(mover, other, push);
    }
    if (is_round(other)) {
        const bool overlapping = round_box_penetration(other, mover, push);
        // The helper gives the push for the round shape, but here the mover is the box, so it goes
        // the opposite way. The value means something only when the result is true.
        push = -push;
        return overlapping;
    }
    return box_box_penetration(mover, other, push);
}

} // namespace engine::physics_detail

namespace engine {

bool WorldShape::is_valid() const {
    // The sign checks below already reject NaN sizes but would let infinity through, and they do
    // not cover the yaw. Zero sizes are valid.
    const bool sizes_finite =
        half_extents.is_finite() && std::isfinite(radius) && std::isfinite(half_segment) && std::isfinite(yaw_degrees);
    return centre.is_finite() && sizes_finite && half_extents.x >= 0.0f && half_extents.y >= 0.0f &&
           half_extents.z >= 0.0f && radius >= 0.0f && half_segment >= 0.0f;
}

} // namespace engine
