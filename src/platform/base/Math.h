#pragma once
// Small vector math for a Y-up, left-handed world (x right, y up, z forward), angles in degrees at the
// interface. Plain structs with value semantics; no SIMD, no allocation.

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float PI = 3.14159265358979323846f;
constexpr float DEGREES_TO_RADIANS = PI / 180.0f;
constexpr float RADIANS_TO_DEGREES = 180.0f / PI;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    [[nodiscard]] constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    [[nodiscard]] constexpr Vec3 cross(Vec3 o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    [[nodiscard]] constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    [[nodiscard]] constexpr float length_squared() const { return dot(*this); }
    [[nodiscard]] float length() const { return std::sqrt(length_squared()); }
    /// The unit vector, or zero for a (near) zero vector.
    [[nodiscard]] Vec3 normalized() const {
        const float len = length();
        return len > 1e-12f ? *this / len : Vec3{};
    }
    [[nodiscard]] bool is_finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

/// A rotation as a unit quaternion.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quat identity() { return {}; }
    /// Rotation of ANGLE degrees about AXIS (need not be unit length).
    static Quat angle_axis(float degrees, Vec3 axis);
    /// From Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
    static Quat euler(Vec3 degrees);
    /// The rotation whose forward (+z) points along FORWARD, with up as close to UP as possible.
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

    [[nodiscard]] constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    [[nodiscard]] constexpr Vec3 rotate(Vec3 v) const {
        const Vec3 q{x, y, z};
        const Vec3 t = q.cross(v) * 2.0f;
        return v + t * w + q.cross(t);
    }
    [[nodiscard]] constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    [[nodiscard]] Quat normalized() const;
    /// Euler angles in degrees, each in [0, 360), the inverse of `euler`.
    [[nodiscard]] Vec3 to_euler() const;
    [[nodiscard]] constexpr float dot(Quat o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    constexpr bool operator==(const Quat&) const = default;
};

/// Spherical interpolation along the shorter arc.
Quat slerp(Quat a, Quat b, float t);
/// The angle in degrees between two rotations.
float angle_between(Quat a, Quat b);

/// Position, rotation and scale: a node's transform relative to its parent, or its world transform.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();

    /// CHILD expressed in this pose's space brought to the outer space.
    /// Object::world_pose composes a part at a time with the same expressions: keep them in step.
    [[nodiscard]] Pose compose(const Pose& child) const {
        return {transform_point(child.position), rotation * child.rotation, scale.scaled(child.scale)};
    }
    [[nodiscard]] Vec3 transform_point(Vec3 local) const { return position + rotation.rotate(scale.scaled(local)); }
    [[nodiscard]] Vec3 inverse_transform_point(Vec3 world) const;
};

/// A column-major 4x4 matrix, for cameras and drawing.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 from_pose(const Pose& pose);
    static Mat4 perspective(float vertical_fov_degrees, float aspect, float near_plane, float far_plane);
    [[nodiscard]] Mat4 operator*(const Mat4& o) const;
    [[nodiscard]] Vec3 transform_point(Vec3 p) const;
    /// Homogeneous transform: returns x, y, z divided by w, and w itself in W.
    [[nodiscard]] Vec3 project(Vec3 p, float& w) const;
    [[nodiscard]] Mat4 inverse_rigid() const;
};

constexpr float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
/// The largest integer not above V, for V within [-1e9, 1e9] (what std::floor and a cast give, for grid
/// cells read thousands of times a frame): truncation, one down for a negative fraction.
constexpr int32_t floor_to_int(float v) {
    const auto truncated = static_cast<int32_t>(v);
    return static_cast<float>(truncated) > v ? truncated - 1 : truncated;
}
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Moves CURRENT towards TARGET by at most MAX_DELTA.
float move_towards(float current, float target, float max_delta);
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);

} // namespace engine
