#pragma once
// What the client draws this frame: the visible renderers and character models of a world, seen from one
// camera, in instanced batches, with the camera's matrices and the scene lighting.
//
// `build` walks the world's active renderers and models (RenderSystem), drops what lies outside the
// view, and groups the rest into batches of one mesh and one material each: all opaque batches first,
// ordered by mesh and material, then the transparent ones back to front (a transparent instance joins
// the batch before it only when mesh and material match, so the far-to-near order holds). A character
// model's batch has no single material: each of its instances has one colour per mesh part in
// `palette`, starting at `palette_first`, read from the part materials during build. Reuse one DrawList
// from frame to frame: its vectors keep their capacity, so a steady scene builds without allocating.
// Mesh and material pointers are valid until renderers change them or the scene is unloaded; read the
// list in the frame it was built. Headless: nothing here draws.

#include "platform/base/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Screen.h"

#include <cstdint>
#include <vector>

namespace engine {

class CharacterModel;

class World;
class Camera;
struct Mesh;
class Material;

/// One draw: INSTANCE_COUNT instances of MESH from `instances()[first_instance]` on.
struct DrawBatch {
    const Mesh* mesh = nullptr;         ///< what to draw
    const Material* material = nullptr; ///< null for a parted (character) batch: colours are per instance
    uint32_t first_instance = 0;
    uint32_t instance_count = 0; ///< at least 1
    bool transparent = false;    ///< drawn blended, in list order after every opaque batch
    bool parted = false;         ///< colours come from `palette`, one per mesh part
};

struct DrawInstance {
    Mat4 world;                            ///< mesh space to world space
    float depth = 0.0f;                    ///< distance in front of the camera along its forward, metres
    float limb_swing = 0.0f;               ///< degrees, parted meshes only
    uint32_t palette_first = 0;            ///< parted meshes only: index of part 0's colour in `palette`
    const CharacterModel* model = nullptr; ///< the character drawn (parted meshes only), for its pose
};

/// A dark disc on the ground the client draws under a renderer or model.
struct BlobShadow {
    Vec3 position; ///< centre, at the bottom of the caster
    float radius = 0.5f;
};

class DrawList {
  public:
    /// Rebuilds the list for WORLD as seen by CAMERA.
    void build(World& world, const Camera& camera);
    /// Empties the list (no camera): nothing to draw but the clear colour.
    void clear();

    /// The draws in order: opaque ones, then transparent ones back to front.
    [[nodiscard]] const std::vector<DrawBatch>& batches() const { return m_batches; }
    /// Every batch's instances, batch after batch.
    [[nodiscard]] const std::vector<DrawInstance>& instances() const { return m_instances; }
    /// Part colours of parted instances, one run of part-count colours per instance, in instance order.
    [[nodiscard]] const std::vector<Color>& palette() const { return m_palette; }
    /// Blob shadows of the drawn renderers and models that cast them.
    [[nodiscard]] const std::vector<BlobShadow>& shadows() const { return m_shadows; }
    /// Triangles in all batches together.
    [[nodiscard]] size_t triangle_count() const;
    /// Renderers and models left out because they lie outside the view.
    [[nodiscard]] size_t culled_count() const { return m_culled; }

    Mat4 view;       ///< world to view space
    Mat4 projection; ///< view to clip space
    Vec3 camera_position;
    Color clear_color = Color::black(); ///< the camera's
    Screen screen;                      ///< the world's screen at build time
    SceneLighting lighting;             ///< the active Light's sun, or the world's default, with its ambient

  private:
    /// One visible renderer or model before sorting.
    struct Entry {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        Mat4 world;
        float depth = 0.0f;
        float limb_swing = 0.0f;
        uint32_t palette_first = 0;
        uint32_t sequence = 0;
        const CharacterModel* model = nullptr;
        bool transparent = false;
        bool parted = false;
    };
    struct ViewVolume;

    /// Build steps: collect visible renderers, then models; sort; group into batches.
    void gather_renderers(World& world, const ViewVolume& volume);
    void gather_models(World& world, const ViewVolume& volume);
    bool accept(const Mesh& mesh, const Mat4& world, const ViewVolume& volume, float& depth);
    void add_shadow(const Mesh& mesh, const Mat4& world);
    void sort_entries();
    void emit_batches();

    std::vector<Entry> m_entries;
    std::vector<Color> m_entry_palette;
    std::vector<DrawBatch> m_batches;
    std::vector<DrawInstance> m_instances;
    std::vector<Color> m_palette;
    std::vector<BlobShadow> m_shadows;
    size_t m_culled = 0;
};

} // namespace engine
