/*
 * Generates basic shapes by feeding a MeshBuilder and returning what `finish` gives. Capsule and
 * cylinder are profiles of radius and height, listed bottom to top and turned about the y axis;
 * the others are added directly.
 */
#include "platform/render/MeshShapes.h"

#include "platform/render/internal/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using render_internal::MeshBuilder;
using render_internal::ProfilePoint;

Mesh make_box(Vec3 size) {
    MeshBuilder builder("box");
    builder.add_box({}, size);
    return builder.finish();
}

Mesh make_sphere(float radius, int subdivisions) {
    MeshBuilder builder("sphere");
    builder.add_icosphere({}, radius, std::clamp(subdivisions, 0, 3));
    return builder.finish();
}

Mesh make_capsule(float radius, float height, int segments, int rings) {
    // At least one ring, because the angles below divide by `rings`.
    rings = std::max(rings, 1);
    // Half the straight wall between the caps: height 2 and radius 0.5 give 0.5. A height below
    // twice the radius gives 0, so the result is a sphere of that radius.
    const float half_body = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    // Bottom pole up to the equator, then the equator up to the top pole.
    for (int i = 0; i <= rings; ++i) {
        const float angle = -0.5f * PI + 0.5f * PI * float(i) / float(rings);
        profile.push_back({radius * std::cos(angle), -half_body + radius * std::sin(angle)});
    }
    for (int i = 0; i <= rings; ++i) {
        const float angle = 0.5f * PI * float(i) / float(rings);
        profile.push_back({radius * std::cos(angle), half_body + radius * std::sin(angle)});
    }
    // In floating point the cosine of a quarter turn is not exactly zero, so both poles are set
    // onto the axis.
    profile.front().radius = 0.0f;
    profile.back().radius = 0.0f;
    if (half_body <= 0.0f) {
        // The first loop fills indices 0 to `rings`, so index `rings` is the lower equator. With 3
        // rings, points 3 and 4 coincide and point 3 goes.
        profile.erase(profile.begin() + rings); // the two equators coincide
    }
    MeshBuilder builder("capsule");
    builder.add_lathe({}, profile, segments);
    return builder.finish();
}

Mesh make_cylinder(float radius, float height, int segments) {
    const ProfilePoint profile[] = {{radius, -height * 0.5f}, {radius, height * 0.5f}};
    MeshBuilder builder("cylinder");
    builder.add_lathe({}, profile, std::max(segments, 3));
    return builder.finish();
}

Mesh make_plane(float width, float depth) {
    const float x = width * 0.5f;
    const float z = depth * 0.5f;
    MeshBuilder builder("plane");
    const Vec3 below{0, -1, 0};
    // Both triangles share the diagonal from (-x, -z) to (x, z).
    builder.add_triangle({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, below);
    builder.add_triangle({-x, 0, -z}, {x, 0, z}, {-x, 0, z}, below);
    return builder.finish();
}

} // namespace engine
