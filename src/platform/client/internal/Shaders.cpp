#include "platform/client/internal/Shaders.h"

#include <string>

namespace engine::client_internal {

// Per vertex: position, face normal, tint, (part, pivot), (swing side, punch weight, breathe weight, -).
// Per instance: the model matrix in four columns and (swing degrees, punch, breathe, first palette texel).
const char* const SCENE_VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_part;
layout(location = 4) in vec4 a_motion;
layout(location = 5) in vec4 i_model0;
layout(location = 6) in vec4 i_model1;
layout(location = 7) in vec4 i_model2;
layout(location = 8) in vec4 i_model3;
layout(location = 9) in vec4 i_pose;
uniform mat4 u_view_projection;
uniform bool u_parted;
uniform vec4 u_color;
uniform highp sampler2D u_palette;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform float u_emission;
uniform float u_breathe_rise;
out vec4 v_color;
out vec3 v_world;

vec3 rotate_x(vec3 p, float angle) {
    float c = cos(angle);
    float s = sin(angle);
    return vec3(p.x, p.y * c - p.z * s, p.y * s + p.z * c);
}

void main() {
    vec3 position = a_position;
    vec3 normal = a_normal;
    // A negative turn about x lifts a hanging limb forwards (+z); the punch raises the arm to level.
    float angle = radians(i_pose.x * a_motion.x - 85.0 * i_pose.y * a_motion.y);
    if (angle != 0.0) {
        position = a_part.yzw + rotate_x(position - a_part.yzw, angle);
        normal = rotate_x(normal, angle);
    }
    position.y += a_motion.z * i_pose.z * u_breathe_rise;
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(position, 1.0);
    // Inverse-transpose for rotation times scale: divide by the squared axis scales.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vec3 n = normalize(mat3(model) * (normal / max(scale2, vec3(1e-8))));
    vec4 base = u_color;
    if (u_parted) {
        int texel = int(i_pose.w + 0.5) + int(a_part.x + 0.5);
        base = texelFetch(u_palette, ivec2(texel % 256, texel / 256), 0);
    }
    // Lit per vertex: the faces are flat, so each vertex of a face carries the face's light.
    // Soft light from above: a sky-to-ground ambient, a wrapped sun, no hard terminator.
    float sun = clamp(dot(n, -u_sun_direction) * 0.6 + 0.4, 0.0, 1.0);
    float sky = n.y * 0.5 + 0.5;
    vec3 light = mix(u_ambient, vec3(1.0), 0.45) * mix(0.85, 1.05, sky) + u_sun_color * sun * 0.35;
    vec4 color = base * a_color;
    v_color = vec4(mix(color.rgb * light, color.rgb, clamp(u_emission, 0.0, 1.0)), color.a);
    v_world = world.xyz;
    gl_Position = u_view_projection * world;
}
)";

const char* const SCENE_FRAGMENT_SHADER = R"(#version 300 es
precision highp float;
in vec4 v_color;
in vec3 v_world;
uniform vec3 u_camera;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
out vec4 out_color;

void main() {
    vec3 color = v_color.rgb;
    float fog = clamp((distance(v_world, u_camera) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    out_color = vec4(mix(color, u_fog_color, fog * 0.45), v_color.a);
}
)";

// Per instance: (centre x, y, z, radius); the quad lies flat a hair above the ground.
const char* const SHADOW_VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_disc;
uniform mat4 u_view_projection;
out vec2 v_corner;
void main() {
    v_corner = a_corner;
    vec3 world = i_disc.xyz + vec3(a_corner.x * i_disc.w, 0.015, a_corner.y * i_disc.w);
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

const char* const SHADOW_FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
in vec2 v_corner;
uniform vec4 u_shadow_color;
out vec4 out_color;
void main() {
    float d = length(v_corner);
    float a = 1.0 - smoothstep(0.35, 1.0, d);
    out_color = vec4(u_shadow_color.rgb, u_shadow_color.a * a * a);
}
)";

// Per instance: rect (x0, y0, x1, y1 pixels from the bottom-left), uv rect, colour, outline colour,
// params (kind, size, outline edge, depth in normalized device z). What is the same over the whole quad
// is flat: the software rasteriser then skips interpolating it for every pixel. The fragment shader is
// made once per kind: the software rasteriser runs every branch of a shader for every pixel, so one
// shader for all three kinds would sample the glyph atlas under every rectangle too.
const char* const QUAD_VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_rect;
layout(location = 2) in vec4 i_uv;
layout(location = 3) in vec4 i_color;
layout(location = 4) in vec4 i_outline;
layout(location = 5) in vec4 i_params;
uniform vec2 u_screen;
out vec2 v_local;
flat out vec2 v_half;
out vec2 v_uv;
flat out vec4 v_color;
flat out vec4 v_outline;
flat out vec4 v_params;
void main() {
    vec2 pixel = mix(i_rect.xy, i_rect.zw, a_corner);
    v_half = abs(i_rect.zw - i_rect.xy) * 0.5;
    v_local = (a_corner - 0.5) * (i_rect.zw - i_rect.xy);
    v_uv = mix(i_uv.xy, i_uv.zw, a_corner);
    v_color = i_color;
    v_outline = i_outline;
    v_params = i_params;
    gl_Position = vec4(pixel / u_screen * 2.0 - 1.0, i_params.w, 1.0);
}
)";

const char* const QUAD_FRAGMENT_SHADER_BODY = R"(
precision highp float;
in vec2 v_local;
flat in vec2 v_half;
in vec2 v_uv;
flat in vec4 v_color;
flat in vec4 v_outline;
flat in vec4 v_params;
uniform sampler2D u_atlas;
out vec4 out_color;

float rounded_rect(vec2 p, vec2 half_size, float radius) {
    vec2 q = abs(p) - half_size + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
#if QUAD_KIND == 2
    float s = texture(u_atlas, v_uv).r;
    float w = max(fwidth(s) * 0.7, 0.004);
    float fill = smoothstep(0.5 - w, 0.5 + w, s);
    float edge = smoothstep(v_params.z - w, v_params.z + w, s);
    float alpha = mix(v_outline.a * edge, v_color.a, fill);
    out_color = vec4(mix(v_outline.rgb, v_color.rgb, fill), alpha);
#else
#if QUAD_KIND == 1
    float radius = min(v_half.x, v_half.y);
    float thickness = v_params.y;
    float d = abs(length(v_local) - (radius - thickness * 0.5)) - thickness * 0.5;
#else
    float radius = min(v_params.y, min(v_half.x, v_half.y));
    float d = rounded_rect(v_local, v_half, radius);
#endif
    out_color = vec4(v_color.rgb, v_color.a * clamp(0.5 - d, 0.0, 1.0));
#endif
}
)";

std::string quad_fragment_shader(int kind) {
    return "#version 300 es\n#define QUAD_KIND " + std::to_string(kind) + "\n" + QUAD_FRAGMENT_SHADER_BODY;
}

} // namespace engine::client_internal
