/*
 * Turns a DrawList into GL calls in a fixed order of passes: opaque batches, blob shadows,
 * transparent batches, then world labels. Instances and palette are uploaded first, because the
 * batch draws read both from the GPU. Mesh buffers live in a cache keyed by mesh address, stamped
 * with a frame counter that later decides which to release. Instance and shadow data go through
 * stream buffers whose GL buffer changes with the frame, so their attribute pointers are set again
 * for each draw. Each pass relies on blend, depth and cull state set just before it, so passes
 * cannot be reordered alone.
 */
#include "platform/client/internal/Renderer.h"

#include "platform/client/internal/CharacterPoser.h"
#include "platform/client/internal/FrameFences.h"
#include "platform/client/internal/Shaders.h"
#include "platform/client/internal/TextAtlas.h"
#include "platform/client/internal/TextQuads.h"
#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cstring>

namespace engine::client_internal {

namespace {

// Texels per palette row. Colours are packed row by row, so colour 300 lands in row 1, column 44;
// whatever reads the texture has to divide by the same width.
constexpr int PALETTE_WIDTH = 256;
constexpr float FOG_START = 45.0f;
constexpr float FOG_END = 160.0f;
constexpr float SHADOW_RADIUS_SCALE = 1.35f;
constexpr Color SHADOW_COLOR{0.12f, 0.14f, 0.24f, 0.38f};
/// Labels smaller than this many pixels are not worth drawing.
constexpr float SMALLEST_LABEL_PIXELS = 3.0f;

/// The vertex layout of the scene shader.
struct Vertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float part[4];   ///< part number, pivot
    float motion[4]; ///< swing side, punch weight, breathe weight, unused
};

// Matches exact part names, so a part with any other name gets a breathe weight of 0.
bool is_upper_body(std::string_view part) {
    return part == "head" || part == "face" || part == "body" || part == "jacket" || part == "hat" ||
           part == "left_arm" || part == "right_arm" || part == "left_hand" || part == "right_hand";
}

/// The punch throws the right arm and the fist at its end.
bool punches(std::string_view part) {
    return part == "right_arm" || part == "right_hand";
}

// Gathers one vertex from the mesh's separate arrays. Positions and normals are read without a
// bounds check, so both must reach index i; colours and part numbers may be shorter and fall back
// to white and part 0.
Vertex vertex_of(const Mesh& mesh, size_t i) {
    Vertex v{};
    std::memcpy(v.position, &mesh.positions[i], sizeof(v.position));
    std::memcpy(v.normal, &mesh.normals[i], sizeof(v.normal));
    const auto bytes = i < mesh.colors.size() ? mesh.colors[i].to_bytes() : Color::white().to_bytes();
    std::memcpy(v.color, bytes.data(), sizeof(v.color));
    const size_t part = i < mesh.vertex_parts.size() ? mesh.vertex_parts[i] : 0;
    v.part[0] = float(part);
    // A mesh without part records keeps the zeros from the initialiser: pivot at the origin and no
    // swing, punch or breathe.
    if (part < mesh.parts.size()) {
        const MeshPart& info = mesh.parts[part];
        v.part[1] = info.pivot.x;
        v.part[2] = info.pivot.y;
        v.part[3] = info.pivot.z;
        v.motion[0] = info.swing;
        v.motion[1] = punches(info.name) ? 1.0f : 0.0f;
        v.motion[2] = is_upper_body(info.name) ? 1.0f : 0.0f;
    }
    return v;
}

// GL records the buffer bound to GL_ARRAY_BUFFER at this moment along with the pointer, so the
// right buffer must be bound before the call. The offset counts bytes from that buffer's start.
void attribute(GLuint location, GLint size, GLenum type, bool normalized, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

} // namespace

Renderer::~Renderer() {
    // The map holds only GL names, and clearing it frees nothing on the GPU, so each entry's
    // objects are deleted by hand while the context is still current.
    for (auto& [mesh, gpu] : m_meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
    }
    if (m_scene_program != 0) {
        glDeleteProgram(m_scene_program);
    }
    if (m_shadow_program != 0) {
        glDeleteProgram(m_shadow_program);
        glDeleteVertexArrays(1, &m_shadow_vao);
        glDeleteBuffers(1, &m_shadow_corners);
    }
    if (m_palette_texture != 0) {
        glDeleteTextures(1, &m_palette_texture);
    }
}

// Stops at the first failure. Whatever was made before it stays in the members, and the destructor
// deletes it.
ClientResult Renderer::create(const FrameFences& fences) {
    if (ClientResult made = make_program("scene", SCENE_VERTEX_SHADER, SCENE_FRAGMENT_SHADER, m_scene_program);
        !made.ok()) {
        return made;
    }
    const auto uniform = [this](const char* name) { return glGetUniformLocation(m_scene_program, name); };
    m_uniforms = {uniform("u_view_projection"), uniform("u_parted"),    uniform("u_color"),
                  uniform("u_sun_direction"),   uniform("u_sun_color"), uniform("u_ambient"),
                  uniform("u_emission"),        uniform("u_camera"),    uniform("u_fog_color"),
                  uniform("u_fog_range")};
    // glUniform calls write to the program in use, so it is selected before these two values,
    // which are set once and stay with the program.
    glUseProgram(m_scene_program);
    glUniform1i(uniform("u_palette"), 0);
    glUniform1f(uniform("u_breathe_rise"), CharacterPoser::BREATHE_RISE);

    if (ClientResult made = make_program("shadow", SHADOW_VERTEX_SHADER, SHADOW_FRAGMENT_SHADER, m_shadow_program);
        !made.ok()) {
        return made;
    }
    m_shadow_view_projection = glGetUniformLocation(m_shadow_program, "u_view_projection");
    m_shadow_color = glGetUniformLocation(m_shadow_program, "u_shadow_color");
    // Corner order for a four-vertex triangle strip: bottom left, bottom right, top left, top
    // right.
    static constexpr float CORNERS[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &m_shadow_vao);
    glBindVertexArray(m_shadow_vao);
    glGenBuffers(1, &m_shadow_corners);
    glBindBuffer(GL_ARRAY_BUFFER, m_shadow_corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(CORNERS), CORNERS, GL_STATIC_DRAW);
    attribute(0, 2, GL_FLOAT, false, 0, 0);
    glEnableVertexAttribArray(1);
    // A divisor of 1 advances this attribute once per disc instead of once per corner. Its pointer
    // is left to draw_shadows, because the buffer differs from frame to frame.
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    m_shadow_buffer.create(GL_ARRAY_BUFFER, fences);

    m_instance_buffer.create(GL_ARRAY_BUFFER, fences);
    glGenTextures(1, &m_palette_texture);
    glBindTexture(GL_TEXTURE_2D, m_palette_texture);
    // GL ES 3.0 cannot filter 32-bit float textures linearly, and the default minifying filter
    // expects mipmaps, so without nearest filtering the palette would be incomplete and
    // unreadable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return m_label_quads.create(fences);
}

// ---- meshes

Renderer::GpuMesh& Renderer::gpu_mesh(const Mesh& mesh) {
    // A mesh seen for the first time gets a zeroed entry here, and its vao of 0 triggers the
    // upload below.
    GpuMesh& gpu = m_meshes[&mesh];
    // A freed mesh's address may come back for another mesh: the id tells them apart.
    if (gpu.vao == 0 || gpu.mesh_id != mesh.id) {
        upload_mesh(mesh, gpu);
    }
    // Stamped on every use, since release_idle_meshes measures idleness from this number.
    gpu.last_frame = m_frame;
    return gpu;
}

// Also serves a reused address: the existing GL names are kept, glBufferData replaces their
// contents, and the index count and id are overwritten to match the new mesh.
void Renderer::upload_mesh(const Mesh& mesh, GpuMesh& gpu) {
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    std::vector<Vertex> vertices(mesh.vertex_count());
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = vertex_of(mesh, i);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    attribute(0, 3, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, position));
    attribute(1, 3, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, normal));
    // Normalising maps bytes 0 to 255 onto 0.0 to 1.0; without it the shader would receive values
    // up to 255.
    attribute(2, 4, GL_UNSIGNED_BYTE, true, sizeof(Vertex), offsetof(Vertex, color));
    attribute(3, 4, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, part));
    attribute(4, 4, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, motion));
    // The index buffer binding is stored in the bound vertex array, so it must happen between
    // binding gpu.vao and unbinding it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // Five vec4 per instance: locations 5 to 8 carry the model matrix columns and 9 the pose. They
    // are only enabled here; draw_batch points them at the instance buffer before each draw.
    for (GLuint location = 5; location <= 9; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    gpu.index_count = GLsizei(mesh.indices.size());
    gpu.mesh_id = mesh.id;
}

void Renderer::release_idle_meshes() {
    std::erase_if(m_meshes, [this](const auto& entry) {
        const GpuMesh& gpu = entry.second;
        // A mesh last drawn in frame 100 survives the check at frame 660 (560 idle) and goes at
        // frame 720 (620 idle).
        if (m_frame - gpu.last_frame <= MESH_IDLE_FRAMES) {
            return false;
        }
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
        return true;
    });
}

// ---- per-frame data

void Renderer::fill_instances(const DrawList& list) {
    // Keeps the list's own indexing, so a batch's first_instance is valid both in this array and
    // in the uploaded buffer.
    m_instances.resize(list.instances().size());
    for (const DrawBatch& batch : list.batches()) {
        for (uint32_t i = batch.first_instance; i < batch.first_instance + batch.instance_count; ++i) {
            const DrawInstance& instance = list.instances()[i];
            InstanceData& out = m_instances[i];
            std::memcpy(out.model, instance.world.m, sizeof(out.model));
            const CharacterPose pose =
                batch.parted ? CharacterPoser::pose_of(instance.model, instance.limb_swing) : CharacterPose{};
            out.pose[0] = pose.swing;
            out.pose[1] = pose.punch;
            out.pose[2] = pose.breathe;
            // The palette index travels as a float, which is exact up to 16,777,216.
            out.pose[3] = float(instance.palette_first);
        }
    }
    m_instance_buffer.upload(m_instances.data(), m_instances.size() * sizeof(InstanceData));
}

void Renderer::upload_palette(const DrawList& list) {
    const size_t count = list.palette().size();
    if (count == 0) {
        return;
    }
    // Rounds up to whole rows: 300 colours give (300 + 255) / 256 = 2 rows.
    const int rows = int((count + PALETTE_WIDTH - 1) / PALETTE_WIDTH);
    // Zero padding fills the last row, so the upload below can send whole rows without reading
    // past the list's palette.
    m_palette.assign(size_t(rows) * PALETTE_WIDTH * 4, 0.0f);
    std::memcpy(m_palette.data(), list.palette().data(), count * sizeof(Color));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_palette_texture);
    // Grows by half to spare later reallocations: needing 2 rows allocates 3, and a frame needing
    // 3 reuses them. The texture never shrinks, and rows beyond this frame's keep old contents.
    if (rows > m_palette_rows) {
        m_palette_rows = rows + rows / 2;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, PALETTE_WIDTH, m_palette_rows, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, PALETTE_WIDTH, rows, GL_RGBA, GL_FLOAT, m_palette.data());
}

void Renderer::set_scene_uniforms(const DrawList& list) {
    const Mat4 view_projection = list.projection * list.view;
    const SceneLighting& light = list.lighting;
    const Color sun = light.sun_color.scaled(light.sun_intensity);
    glUseProgram(m_scene_program);
    glUniformMatrix4fv(m_uniforms.view_projection, 1, GL_FALSE, view_projection.m);
    glUniform3f(m_uniforms.sun_direction, light.sun_direction.x, light.sun_direction.y, light.sun_direction.z);
    glUniform3f(m_uniforms.sun_color, sun.r, sun.g, sun.b);
    glUniform3f(m_uniforms.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform3f(m_uniforms.camera, list.camera_position.x, list.camera_position.y, list.camera_position.z);
    // Fog takes the clear colour, so distant geometry fades into the background.
    glUniform3f(m_uniforms.fog_color, list.clear_color.r, list.clear_color.g, list.clear_color.b);
    glUniform2f(m_uniforms.fog_range, FOG_START, FOG_END);
}

// ---- drawing

void Renderer::draw_batch(const DrawBatch& batch, DrawStats& stats) {
    // Must come before the vertex array is bound: a first use uploads the mesh, and that leaves
    // vertex array 0 bound.
    GpuMesh& gpu = gpu_mesh(*batch.mesh);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer.id());
    // Each record is 80 bytes, so a batch starting at instance 3 reads from byte 240. The instance
    // buffer has to be bound already, as the pointers capture it.
    point_instance_columns(5, 5, sizeof(InstanceData), batch.first_instance);
    glUniform1i(m_uniforms.parted, batch.parted ? 1 : 0);
    const Color color = batch.material != nullptr ? batch.material->color : Color::white();
    glUniform4f(m_uniforms.color, color.r, color.g, color.b, color.a);
    glUniform1f(m_uniforms.emission, batch.material != nullptr ? batch.material->emission : 0.0f);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.index_count, GL_UNSIGNED_INT, nullptr, GLsizei(batch.instance_count));
    ++stats.draw_calls;
    stats.triangles += batch.mesh->triangle_count() * batch.instance_count;
    stats.instances += batch.instance_count;
}

void Renderer::draw_batches(const DrawList& list, bool transparent, DrawStats& stats) {
    glUseProgram(m_scene_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_palette_texture);
    for (const DrawBatch& batch : list.batches()) {
        // One list serves both passes. Filtering keeps the list's order, which blending depends on
        // in the transparent pass.
        if (batch.transparent == transparent && batch.mesh != nullptr && !batch.mesh->indices.empty()) {
            draw_batch(batch, stats);
        }
    }
    glBindVertexArray(0);
}

void Renderer::draw_shadows(const DrawList& list, DrawStats& stats) {
    if (list.shadows().empty()) {
        return;
    }
    m_shadow_discs.clear();
    for (const BlobShadow& shadow : list.shadows()) {
        // Each disc is one vec4, the centre and the enlarged radius: a shadow of radius 2 is drawn
        // with 2.7.
        m_shadow_discs.insert(m_shadow_discs.end(), {shadow.position.x, shadow.position.y, shadow.position.z,
                                                     shadow.radius * SHADOW_RADIUS_SCALE});
    }
    const Mat4 view_projection = list.projection * list.view;
    glUseProgram(m_shadow_program);
    glUniformMatrix4fv(m_shadow_view_projection, 1, GL_FALSE, view_projection.m);
    glUniform4f(m_shadow_color, SHADOW_COLOR.r, SHADOW_COLOR.g, SHADOW_COLOR.b, SHADOW_COLOR.a);
    glBindVertexArray(m_shadow_vao);
    m_shadow_buffer.upload(m_shadow_discs.data(), m_shadow_discs.size() * sizeof(float));
    // Has to follow the upload, which leaves the buffer it wrote bound; a pointer kept from the
    // last frame would name another buffer of the ring.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr); // this frame's buffer
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(list.shadows().size()));
    glBindVertexArray(0);
    ++stats.draw_calls;
}

void Renderer::draw_labels(World& world, const DrawList& list, TextAtlas& atlas, DrawStats& stats) {
    std::vector<PlacedLabel>& placed = m_placed_labels;
    placed.clear();
    const Mat4 view_projection = list.projection * list.view;
    const float height = float(list.screen.height);
    for (const Component* enlisted : world.system<RenderSystem>().labels()) {
        const auto* label = static_cast<const TextLabel*>(enlisted); // only TextLabel enlists as a label
        if (label->text.empty() || label->in_interface()) {
            continue;
        }
        float w = 0.0f;
        const Vec3 ndc = view_projection.project(label->object().position(), w);
        // World size to pixels: the projection's vertical scale times half the screen height,
        // divided by w for distance. A font size of 0.5 with scale 2, height 720 and w 10 gives
        // 0.5 * 2 * 360 / 10 = 36 pixels.
        const float pixels = label->font_size * list.projection.m[5] * height * 0.5f / w;
        // Drops labels behind the camera, past the far plane or too small to read. The limit of
        // 1.5 rather than 1 keeps text whose anchor is just off screen but whose letters may still
        // reach into it.
        if (w <= 0.0f || std::fabs(ndc.x) > 1.5f || std::fabs(ndc.y) > 1.5f || ndc.z > 1.0f ||
            pixels < SMALLEST_LABEL_PIXELS) {
            continue;
        }
        placed.push_back({label, ndc, pixels, w});
    }
    // Labels blend and write no depth, so nearer ones must be drawn later to end up on top.
    std::sort(placed.begin(), placed.end(), [](const PlacedLabel& a, const PlacedLabel& b) { return a.w > b.w; });
    m_label_quads.clear();
    for (const PlacedLabel& item : placed) {
        TextStyle style = style_of(*item.label, item.pixels);
        // Every glyph takes its anchor's depth, so scene geometry in front of the anchor hides the
        // label.
        style.depth = item.ndc.z;
        // Maps -1..1 to pixels from the bottom left: on a 1280 wide screen, x = 0 becomes 640 and
        // x = 0.5 becomes 960.
        const Vec2 at{(item.ndc.x + 1.0f) * 0.5f * float(list.screen.width), (item.ndc.y + 1.0f) * 0.5f * height};
        append_text(m_label_quads, atlas, item.label->split_lines(), {at, at}, style);
    }
    if (m_label_quads.size() == 0) {
        return;
    }
    // Comes after append_text has used the atlas for every label and before the draw that samples
    // its texture.
    atlas.upload();
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    stats.draw_calls += m_label_quads.draw(list.screen.width, list.screen.height, atlas.texture());
    stats.labels += placed.size();
}

void Renderer::draw(World& world, const DrawList& list, TextAtlas& atlas, DrawStats& stats) {
    // Advanced before any batch is drawn, so meshes used now are stamped with the current number.
    ++m_frame;
    fill_instances(list);
    upload_palette(list);
    set_scene_uniforms(list);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Outward faces wind clockwise on screen in this left-handed view.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    draw_batches(list, false, stats);

    glEnable(GL_BLEND);
    // Alpha has its own factors: colour is weighted by source alpha, while the target's alpha
    // accumulates coverage instead of being multiplied by itself. Labels use this function too.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces still test depth against the opaque scene but write none, so they cannot
    // hide what is drawn after them.
    glDepthMask(GL_FALSE);
    // With culling off, the winding of the shadow quads does not matter; it returns for the
    // transparent meshes and goes off again for the labels.
    glDisable(GL_CULL_FACE);
    draw_shadows(list, stats);
    glEnable(GL_CULL_FACE);
    set_scene_uniforms(list);
    draw_batches(list, true, stats);
    glDisable(GL_CULL_FACE);
    draw_labels(world, list, atlas, stats);
    // The depth mask also governs glClear, so leaving it off would keep a later depth clear from
    // having any effect.
    glDepthMask(GL_TRUE);
    // The cache is scanned once every 60 frames, so a mesh can outlive its idle limit by up to 59
    // frames.
    if (m_frame % 60 == 0) {
        release_idle_meshes();
    }
}

} // namespace engine::client_internal
