#pragma once
// The scene pass: draws a DrawList with OpenGL ES 3.0 — lit flat-coloured meshes, one instanced draw
// per batch, blob shadows in one draw, and world labels facing the camera.
//
// `create` compiles the shaders (a failure names the shader). Each mesh is uploaded once, the first
// time a batch uses it, and kept while it is drawn (a mesh unused for a while is released). Per frame,
// `draw` uploads the instances (model matrix and character pose), the part colours of parted batches
// (a small float texture read by instance), draws the opaque batches, the shadows, the transparent
// batches blended back to front, and then the world labels the RenderSystem lists (depth-tested, not
// written), each with an outline. Interface drawing is UiPainter's. Needs the GL context current from create to
// destruction.

#include "platform/base/Math.h"
#include "platform/client/ClientResult.h"
#include "platform/client/DrawStats.h"
#include "platform/client/internal/Gl.h"
#include "platform/client/internal/QuadBatch.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class World;
class DrawList;
class TextLabel;
struct DrawBatch;
struct Mesh;
} // namespace engine

namespace engine::client_internal {

class TextAtlas;

class Renderer {
  public:
    /// Frames a mesh may go undrawn before its buffers are released.
    static constexpr uint64_t MESH_IDLE_FRAMES = 600;

    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles the shaders and makes the shared buffers (streamed by FENCES' frame, which must outlive
    /// this); a SHADER failure names the shader.
    [[nodiscard]] ClientResult create(const FrameFences& fences);
    /// Draws LIST (built for WORLD) into the bound target of the list's screen size; adds to STATS.
    void draw(World& world, const DrawList& list, TextAtlas& atlas, DrawStats& stats);
    /// Meshes with buffers on the GPU now.
    [[nodiscard]] size_t uploaded_mesh_count() const { return m_meshes.size(); }

  private:
    /// One mesh's buffers.
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei index_count = 0;
        uint32_t mesh_id = 0;
        uint64_t last_frame = 0;
    };
    /// A world label on screen this frame.
    struct PlacedLabel {
        const TextLabel* label;
        Vec3 ndc;     ///< its anchor in normalized device coordinates
        float pixels; ///< line height on screen
        float w;      ///< clip-space w: the farthest are drawn first
    };
    /// One instance as the scene shader reads it.
    struct InstanceData {
        float model[16];
        float pose[4]; ///< swing degrees, punch, breathe, first palette texel
    };

    GpuMesh& gpu_mesh(const Mesh& mesh);
    void upload_mesh(const Mesh& mesh, GpuMesh& gpu);
    void release_idle_meshes();
    void fill_instances(const DrawList& list);
    void upload_palette(const DrawList& list);
    void set_scene_uniforms(const DrawList& list);
    void draw_batch(const DrawBatch& batch, DrawStats& stats);
    void draw_batches(const DrawList& list, bool transparent, DrawStats& stats);
    void draw_shadows(const DrawList& list, DrawStats& stats);
    void draw_labels(World& world, const DrawList& list, TextAtlas& atlas, DrawStats& stats);

    GLuint m_scene_program = 0;
    GLuint m_shadow_program = 0;
    GLuint m_shadow_vao = 0;
    GLuint m_shadow_corners = 0;
    GLuint m_palette_texture = 0;
    int m_palette_rows = 0;
    struct SceneUniforms {
        GLint view_projection = -1, parted = -1, color = -1, sun_direction = -1, sun_color = -1, ambient = -1;
        GLint emission = -1, camera = -1, fog_color = -1, fog_range = -1;
    } m_uniforms;
    GLint m_shadow_view_projection = -1;
    GLint m_shadow_color = -1;
    StreamBuffer m_instance_buffer;
    StreamBuffer m_shadow_buffer;
    QuadBatch m_label_quads;
    std::unordered_map<const Mesh*, GpuMesh> m_meshes;
    std::vector<InstanceData> m_instances;
    std::vector<float> m_palette;
    std::vector<float> m_shadow_discs;
    std::vector<PlacedLabel> m_placed_labels;
    uint64_t m_frame = 0;
};

} // namespace engine::client_internal
