/*
 * Implements the rotations, poses, matrices and stepping helpers whose bodies are not inline in
 * the header. Rotations are handled as unit quaternions: `inverse` only negates x, y and z, so the
 * pose and angle functions rely on unit length. Matrices store element (row, column) at m[column *
 * 4 + row] and multiply column vectors, so in a product the right-hand matrix acts first.
 */
#include "platform/base/Math.h"

namespace engine {

// A quaternion holds half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
Quat Quat::angle_axis(float degrees, Vec3 axis) {
    const Vec3 unit = axis.normalized();
    const float half = degrees * DEGREES_TO_RADIANS * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 degrees) {
    // Yaw about y, then pitch about x, then roll about z: q = y * x * z.
    return angle_axis(degrees.y, Vec3::up()) * angle_axis(degrees.x, Vec3::right()) *
           angle_axis(degrees.z, Vec3::forward());
}

Quat Quat::normalized() const {
    const float len = std::sqrt(dot(*this));
    // Too short to divide by, so it falls back to no rotation.
    if (len < 1e-12f) {
        return identity();
    }
    return {x / len, y / len, z / len, w / len};
}

namespace {
float wrap_degrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // A tiny negative such as -1e-9 plus 360 rounds to exactly 360, which would leave the range
    // [0, 360).
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
} // namespace

Vec3 Quat::to_euler() const {
    // Inverse of y * x * z.
    const float sin_pitch = clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    // Without the clamp above, rounding could push the sine just past 1 and asin would return NaN.
    float pitch = std::asin(sin_pitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // Within about a degree of straight up or down, yaw and roll turn about the same axis. Roll
    // then stays 0 and yaw carries both: euler (90, 30, 10) comes back as about (90, 20, 0).
    if (std::fabs(sin_pitch) < 0.9999f) {
        yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    }
    return {wrap_degrees(pitch * RADIANS_TO_DEGREES), wrap_degrees(yaw * RADIANS_TO_DEGREES),
            wrap_degrees(roll * RADIANS_TO_DEGREES)};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f.length_squared() < 1e-12f) {
        return identity();
    }
    Vec3 r = up.cross(f).normalized();
    // FORWARD is parallel to UP, so the cross product vanishes; the x axis serves as right, which
    // is perpendicular for the default up.
    if (r.length_squared() < 1e-12f) {
        r = Vec3::right();
    }
    const Vec3 u = f.cross(r);
    // Rows of the rotation matrix with columns r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by s, four times the component it solves first, so the choice keeps s
    // well away from zero. Facing (0, 0, -1) gives diagonal -1, 1, -1 and trace -1; the y branch
    // gets s = 4 and the result (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat slerp(Quat a, Quat b, float t) {
    float cosine = a.dot(b);
    // q and -q are the same rotation; flipping one end makes the blend take the shorter arc.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    // For nearly equal rotations sin_angle approaches zero, so a normalized linear blend replaces
    // the division below.
    if (cosine > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float angle = std::acos(cosine);
    const float sin_angle = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / sin_angle;
    const float wb = std::sin(t * angle) / sin_angle;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float angle_between(Quat a, Quat b) {
    // The absolute value treats q and -q as equal. The dot product is the cosine of half the
    // angle, hence the doubling: 0.707 gives 45, then 90 degrees.
    const float d = std::fabs(a.dot(b));
    return 2.0f * std::acos(clamp(d, 0.0f, 1.0f)) * RADIANS_TO_DEGREES;
}

Vec3 Pose::inverse_transform_point(Vec3 world) const {
    // Undoes `transform_point` in reverse order: position, rotation, then scale.
    const Vec3 unrotated = rotation.inverse().rotate(world - position);
    // An axis scaled to zero has no inverse; its coordinate becomes 0 instead of infinity or NaN.
    auto safe_divide = [](float v, float s) { return std::fabs(s) > 1e-12f ? v / s : 0.0f; };
    return {safe_divide(unrotated.x, scale.x), safe_divide(unrotated.y, scale.y), safe_divide(unrotated.z, scale.z)};
}

// The first three columns are the scaled, rotated axes, so the matrix maps points as
// `Pose::transform_point` does.
Mat4 Mat4::from_pose(const Pose& pose) {
    const Vec3 ax = pose.rotation.rotate({pose.scale.x, 0, 0});
    const Vec3 ay = pose.rotation.rotate({0, pose.scale.y, 0});
    const Vec3 az = pose.rotation.rotate({0, 0, pose.scale.z});
    Mat4 r;
    r.m[0] = ax.x, r.m[1] = ax.y, r.m[2] = ax.z, r.m[3] = 0;
    r.m[4] = ay.x, r.m[5] = ay.y, r.m[6] = ay.z, r.m[7] = 0;
    r.m[8] = az.x, r.m[9] = az.y, r.m[10] = az.z, r.m[11] = 0;
    r.m[12] = pose.position.x, r.m[13] = pose.position.y, r.m[14] = pose.position.z, r.m[15] = 1;
    return r;
}

Mat4 Mat4::perspective(float vertical_fov_degrees, float aspect, float near_plane, float far_plane) {
    // Left-handed view space looking down +z, mapped to GL clip space.
    const float f = 1.0f / std::tan(vertical_fov_degrees * DEGREES_TO_RADIANS * 0.5f);
    Mat4 r;
    // A new Mat4 is the identity; the 1 left in m[15] would otherwise be added to w.
    for (float& v : r.m) {
        v = 0.0f;
    }
    r.m[0] = f / aspect;
    r.m[5] = f;
    // Maps the near plane to -1 and the far plane to 1 after the divide. With planes 1 and 3,
    // m[10] is 2 and m[14] is -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3.
    r.m[10] = (far_plane + near_plane) / (far_plane - near_plane);
    // Copies view-space z into w, which `project` divides by.
    r.m[11] = 1.0f;
    r.m[14] = -2.0f * far_plane * near_plane / (far_plane - near_plane);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += m[k * 4 + row] * o.m[column * 4 + k];
            }
            r.m[column * 4 + row] = sum;
        }
    }
    return r;
}

// Ignores the bottom row, so a perspective matrix needs `project` instead.
Vec3 Mat4::transform_point(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::project(Vec3 p, float& w) const {
    const Vec3 v = transform_point(p);
    w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // The point lies in the camera's plane; x, y, z come back undivided, and the caller can tell
    // from W.
    if (std::fabs(w) < 1e-12f) {
        return v;
    }
    return v / w;
}

Mat4 Mat4::inverse_rigid() const {
    // Rotation transposed, translation rotated back; valid for rotation plus translation only.
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            r.m[column * 4 + row] = m[row * 4 + column];
        }
    }
    const Vec3 t{m[12], m[13], m[14]};
    // Uses the transposed rotation already in r, so the loops above must run first.
    r.m[12] = -(r.m[0] * t.x + r.m[4] * t.y + r.m[8] * t.z);
    r.m[13] = -(r.m[1] * t.x + r.m[5] * t.y + r.m[9] * t.z);
    r.m[14] = -(r.m[2] * t.x + r.m[6] * t.y + r.m[10] * t.z);
    r.m[3] = r.m[7] = r.m[11] = 0.0f;
    r.m[15] = 1.0f;
    return r;
}

float move_towards(float current, float target, float max_delta) {
    // Snaps when within reach, so it never overshoots: from 9 towards 10 by 3 gives 10, from 2
    // gives 5.
    if (std::fabs(target - current) <= max_delta) {
        return target;
    }
    return current + (target > current ? max_delta : -max_delta);
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    const Vec3 delta = target - current;
    const float len = delta.length();
    // The second test keeps a zero distance out of the division even when max_delta is negative.
    if (len <= max_delta || len < 1e-12f) {
        return target;
    }
    return current + delta * (max_delta / len);
}

} // namespace engine
