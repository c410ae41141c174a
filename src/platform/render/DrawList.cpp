/*
 * Turns a world's renderers and character models into sorted, instanced batches for one camera.
 * Build first copies the camera and lighting state, then gathers visible objects as entries, sorts
 * them, and walks the sorted entries to write batches, instances and part colours. Part colours
 * are collected in gathering order and copied again in draw order, so each instance's run lies
 * where its palette_first points. The gathering steps depend on the camera position and view
 * volume being set beforehand.
 */
#include "platform/render/DrawList.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

/// The camera's view frustum in view space, for sphere tests.
struct DrawList::ViewVolume {
    Mat4 view;
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    float tan_x = 1.0f;   ///< half-width of the view at depth 1
    float tan_y = 1.0f;   ///< half-height of the view at depth 1
    float scale_x = 1.0f; ///< 1 ÷ length of the side planes' normals
    float scale_y = 1.0f;

    // Tests the sphere against each plane separately, so one just outside a corner of the view may
    // still be kept, but one that reaches into the view is not dropped.
    [[nodiscard]] bool holds_sphere(Vec3 view_centre, float radius) const {
        const Vec3 c = view_centre;
        if (near_plane - c.z > radius || c.z - far_plane > radius) {
            return false;
        }
        // The absolute value folds left and right into one test, and the scale turns the offset
        // into a true distance from the plane. With tan_x 1, a centre at x 6, z 4 lies (6 - 4) *
        // 0.707 = 1.41 outside, so radius 1.5 is kept and radius 1 is dropped.
        const float outside_x = (std::fabs(c.x) - c.z * tan_x) * scale_x;
        const float outside_y = (std::fabs(c.y) - c.z * tan_y) * scale_y;
        return outside_x <= radius && outside_y <= radius;
    }
};

namespace {
// The lengths of the three transformed axes are their scales; taking the largest keeps a bounding
// sphere big enough under uneven scaling.
float largest_axis_scale(const Mat4& m) {
    const float x = Vec3{m.m[0], m.m[1], m.m[2]}.length();
    const float y = Vec3{m.m[4], m.m[5], m.m[6]}.length();
    const float z = Vec3{m.m[8], m.m[9], m.m[10]}.length();
    return std::max({x, y, z});
}

// A mesh without parts counts as one, so its instance still gets a colour. Gathering and emitting
// must both use this count, or palette runs would shift.
size_t part_count(const Mesh& mesh) {
    return std::max<size_t>(mesh.parts.size(), 1);
}
} // namespace

// Empties the lists but leaves the matrices, screen, clear colour and lighting as they were.
void DrawList::clear() {
    m_entries.clear();
    m_entry_palette.clear();
    m_batches.clear();
    m_instances.clear();
    m_palette.clear();
    m_shadows.clear();
    m_culled = 0;
}

void DrawList::build(World& world, const Camera& camera) {
    clear();
    RenderSystem& render = world.system<RenderSystem>();
    screen = render.screen;
    view = camera.view_matrix();
    projection = camera.projection_matrix();
    camera_position = camera.position();
    clear_color = camera.clear_color;
    lighting = render.lighting;
    // The first enabled light in list order wins, and it replaces only the sun's fields.
    for (const Light* light : render.lights()) {
        if (light->is_active_and_enabled()) {
            lighting.sun_direction = light->object().forward();
            lighting.sun_color = light->color;
            lighting.sun_intensity = light->intensity;
            break;
        }
    }
    ViewVolume volume;
    volume.view = view;
    const Vec2 range = camera.clip_range();
    volume.near_plane = range.x;
    volume.far_plane = range.y;
    // A focal scale of 2 gives tan_y 0.5, and an aspect of 1.6 then makes tan_x 0.8.
    volume.tan_y = 1.0f / camera.focal_scale();
    volume.tan_x = volume.tan_y * screen.aspect();
    volume.scale_x = 1.0f / std::sqrt(1.0f + volume.tan_x * volume.tan_x);
    volume.scale_y = 1.0f / std::sqrt(1.0f + volume.tan_y * volume.tan_y);
    gather_renderers(world, volume);
    gather_models(world, volume);
    sort_entries();
    emit_batches();
}

bool DrawList::accept(const Mesh& mesh, const Mat4& world, const ViewVolume& volume, float& depth) {
    const Vec3 centre = volume.view.transform_point(world.transform_point(mesh.bounds.centre()));
    depth = centre.z;
    // Non-finite depths are rejected here because a NaN would break the consistent ordering that
    // std::sort requires.
    if (!std::isfinite(depth) || !volume.holds_sphere(centre, mesh.bounds.radius() * largest_axis_scale(world))) {
        ++m_culled;
        return false;
    }
    return true;
}

void DrawList::add_shadow(const Mesh& mesh, const Mat4& world) {
    const Bounds& b = mesh.bounds;
    const Vec3 bottom{b.centre().x, b.min.y, b.centre().z};
    // Half the larger footprint side, scaled: 0.6 by 0.4 at scale 2 gives a radius of 0.6.
    const float radius = 0.5f * std::max(b.size().x, b.size().z) * largest_axis_scale(world);
    m_shadows.push_back({world.transform_point(bottom), radius});
}

void DrawList::gather_renderers(World& world, const ViewVolume& volume) {
    for (const MeshRenderer* renderer : world.system<RenderSystem>().renderers()) {
        if (!renderer->mesh || !renderer->material || !renderer->is_active_and_enabled()) {
            continue;
        }
        Entry entry;
        entry.world = Mat4::from_pose(renderer->object().world_pose());
        if (!accept(*renderer->mesh, entry.world, volume, entry.depth)) {
            continue;
        }
        entry.mesh = renderer->mesh.get();
        entry.material = renderer->material.get();
        entry.transparent = renderer->material->transparent;
        entry.sequence = uint32_t(m_entries.size());
        m_entries.push_back(entry);
        if (renderer->blob_shadow) {
            add_shadow(*entry.mesh, entry.world);
        }
    }
}

void DrawList::gather_models(World& world, const ViewVolume& volume) {
    for (const CharacterModel* model : world.system<RenderSystem>().character_models()) {
        if (!model->mesh_near || !model->is_active_and_enabled()) {
            continue;
        }
        const Pose pose = model->object().world_pose();
        // Uses straight-line distance, not view depth, so turning the camera on the spot does not
        // switch meshes. At exactly far_distance the near mesh is still used.
        const bool far = model->mesh_far && distance(pose.position, camera_position) > model->far_distance;
        Entry entry;
        entry.mesh = far ? model->mesh_far.get() : model->mesh_near.get();
        entry.world = Mat4::from_pose(pose);
        if (!accept(*entry.mesh, entry.world, volume, entry.depth)) {
            continue;
        }
        entry.parted = true;
        entry.model = model;
        entry.limb_swing = model->limb_swing;
        entry.palette_first = uint32_t(m_entry_palette.size());
        for (size_t part = 0; part < part_count(*entry.mesh); ++part) {
            const Material* material = model->material_of(part);
            m_entry_palette.push_back(material != nullptr ? material->color : Color::white());
            // One transparent part moves the whole model to the transparent group, since a model
            // is a single instance.
            entry.transparent = entry.transparent || (material != nullptr && material->transparent);
        }
        entry.sequence = uint32_t(m_entries.size());
        m_entries.push_back(entry);
        if (model->blob_shadow) {
            add_shadow(*entry.mesh, entry.world);
        }
    }
}

void DrawList::sort_entries() {
    auto material_id = [](const Entry& e) { return e.material != nullptr ? e.material->id() : 0u; };
    // Opaque entries ignore depth and sort by mesh and material, so equal ones become neighbours
    // and can share a batch. Transparent entries use those keys only to settle equal depths.
    std::sort(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.transparent != b.transparent) {
            return !a.transparent;
        }
        if (a.transparent && a.depth != b.depth) {
            return a.depth > b.depth; // far first
        }
        if (a.parted != b.parted) {
            return !a.parted;
        }
        if (a.mesh->id != b.mesh->id) {
            return a.mesh->id < b.mesh->id;
        }
        if (material_id(a) != material_id(b)) {
            return material_id(a) < material_id(b);
        }
        // Sequence numbers are unique, so no two entries tie and the unstable std::sort still
        // gives a repeatable order.
        return a.sequence < b.sequence;
    });
}

void DrawList::emit_batches() {
    for (const Entry& entry : m_entries) {
        DrawInstance instance{entry.world, entry.depth, entry.limb_swing, 0, entry.model};
        if (entry.parted) {
            // Taken before the insert, so it indexes this instance's first colour.
            instance.palette_first = uint32_t(m_palette.size());
            const auto first = m_entry_palette.begin() + entry.palette_first;
            m_palette.insert(m_palette.end(), first, first + std::ptrdiff_t(part_count(*entry.mesh)));
        }
        // Only the latest batch can be joined, which preserves the sorted order. Transparent
        // meshes A, B, A from far to near make three batches, while the same opaque meshes, sorted
        // together, make two if their materials match.
        const bool joins = !m_batches.empty() && m_batches.back().mesh == entry.mesh &&
                           m_batches.back().material == entry.material &&
                           m_batches.back().transparent == entry.transparent && m_batches.back().parted == entry.parted;
        if (!joins) {
            // The instance is appended after this, so the current size is its index; the count
            // starts at 0 and is raised below for new and joined batches alike.
            m_batches.push_back(
                {entry.mesh, entry.material, uint32_t(m_instances.size()), 0, entry.transparent, entry.parted});
        }
        ++m_batches.back().instance_count;
        m_instances.push_back(instance);
    }
}

size_t DrawList::triangle_count() const {
    size_t total = 0;
    for (const DrawBatch& batch : m_batches) {
        // A mesh counts once per instance: 200 triangles drawn 10 times add 2000.
        total += batch.mesh->triangle_count() * batch.instance_count;
    }
    return total;
}

} // namespace engine
