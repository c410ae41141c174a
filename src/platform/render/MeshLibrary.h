#pragma once
// Shared meshes by kind: each basic shape and each character build is generated once and then handed out
// as the same std::shared_ptr<const Mesh> to every renderer that asks.
//
// `MeshLibrary::shared()` is the process's library (meshes never change, so scenes and worlds can share
// them); a library of your own works the same. Meshes made elsewhere (say, a building piece assembled in
// code) can be added under a name and found again. Main thread only.

#include "platform/render/CharacterMesh.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// The basic shapes of MeshShapes.h at their default sizes.
enum class MeshKind : uint8_t { BOX, SPHERE, CAPSULE, CYLINDER, PLANE };
constexpr size_t MESH_KIND_COUNT = 5;

class MeshLibrary {
  public:
    /// The process-wide library.
    static MeshLibrary& shared();

    /// The shape of KIND, made on first use.
    std::shared_ptr<const Mesh> get(MeshKind kind);
    /// The character mesh of this build and detail, made on first use.
    std::shared_ptr<const Mesh> character(const CharacterProportions& proportions, CharacterDetail detail);
    /// Keeps MESH under its name and returns the shared copy. A name already in use is a mistake: one
    /// warning, and the existing mesh is returned.
    std::shared_ptr<const Mesh> add(Mesh mesh);
    /// The mesh added under NAME, or null.
    [[nodiscard]] std::shared_ptr<const Mesh> find(std::string_view name) const;

  private:
    struct CharacterEntry {
        CharacterProportions proportions;
        CharacterDetail detail = CharacterDetail::NEAR;
        std::shared_ptr<const Mesh> mesh;
    };
    std::shared_ptr<const Mesh> m_shapes[MESH_KIND_COUNT];
    std::vector<CharacterEntry> m_characters;
    std::vector<std::shared_ptr<const Mesh>> m_named;
};

} // namespace engine
