/*
 * Generates meshes on first request and keeps them, so later requests get the same pointer. The
 * three stores are separate: an array indexed by kind, a list matched on character build and
 * detail, and a list searched by name. find therefore sees only meshes that were passed to add.
 */
#include "platform/render/MeshLibrary.h"

#include "platform/base/Log.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/internal/MeshBuilder.h"

#include <algorithm>
#include <string>

namespace engine {

MeshLibrary& MeshLibrary::shared() {
    static MeshLibrary library;
    return library;
}

namespace {
// PLANE leaves the switch and shares the final return, so every path yields a mesh.
Mesh make_shape(MeshKind kind) {
    switch (kind) {
    case MeshKind::BOX:
        return make_box();
    case MeshKind::SPHERE:
        return make_sphere();
    case MeshKind::CAPSULE:
        return make_capsule();
    case MeshKind::CYLINDER:
        return make_cylinder();
    case MeshKind::PLANE:
        break;
    }
    return make_plane();
}
} // namespace

std::shared_ptr<const Mesh> MeshLibrary::get(MeshKind kind) {
    const auto index = size_t(kind);
    // An enum can hold a number outside its enumerators, for example after a cast. BOX is index 0,
    // so the nested call passes this check and the recursion stops there.
    if (index >= MESH_KIND_COUNT) {
        log_item(LogItem::MESH_NO_KIND, "MeshLibrary: no mesh kind " + std::to_string(index) + "; gave a box");
        return get(MeshKind::BOX);
    }
    if (!m_shapes[index]) {
        m_shapes[index] = std::make_shared<const Mesh>(make_shape(kind));
    }
    return m_shapes[index];
}

std::shared_ptr<const Mesh> MeshLibrary::character(const CharacterProportions& proportions, CharacterDetail detail) {
    // Both must match: the same proportions at another detail are a separate entry.
    for (const CharacterEntry& entry : m_characters) {
        if (entry.detail == detail && entry.proportions == proportions) {
            return entry.mesh;
        }
    }
    auto mesh = std::make_shared<const Mesh>(make_character(proportions, detail));
    m_characters.push_back({proportions, detail, mesh});
    return mesh;
}

std::shared_ptr<const Mesh> MeshLibrary::add(Mesh mesh) {
    if (auto existing = find(mesh.name)) {
        log_item(LogItem::MESH_DUPLICATE, "MeshLibrary: a mesh named '" + mesh.name + "' already exists; kept it");
        return existing;
    }
    // MeshBuilder::finish has already numbered the meshes it returns; 0 means one filled in by
    // other means, which still needs an id for sorting.
    if (mesh.id == 0) {
        mesh.id = render_internal::next_mesh_id();
    }
    auto shared_mesh = std::make_shared<const Mesh>(std::move(mesh));
    m_named.push_back(shared_mesh);
    return shared_mesh;
}

std::shared_ptr<const Mesh> MeshLibrary::find(std::string_view name) const {
    auto found = std::find_if(m_named.begin(), m_named.end(),
                              [&](const std::shared_ptr<const Mesh>& m) { return m->name == name; });
    return found != m_named.end() ? *found : nullptr;
}

} // namespace engine
