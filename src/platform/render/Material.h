#pragma once
// Materials: how a surface looks, shared by every renderer that uses it.
//
// A material is one shared object (std::shared_ptr<Material>): renderers keep a pointer to it, not a
// copy, so changing its colour changes every renderer that uses it from the next draw list on. Make
// materials through a `MaterialLibrary`, which names them so scenes and data can find them again; a
// material outlives its library for as long as something holds it. The look is flat: one colour, a
// transparency flag (transparent surfaces are drawn after the opaque ones, back to front, blended by
// the colour's alpha), an emission amount and a few named numbers the client may read. No textures
// and no shaders here: the client picks its shader from these fields. Main thread only.

#include "platform/render/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// The starting look of a new material; not kept.
struct MaterialDesc {
    Color color;              ///< base colour; alpha is the opacity of a transparent material
    bool transparent = false; ///< drawn blended, after the opaque surfaces, back to front
    float emission = 0.0f;    ///< 0: lit normally; 1: shows its colour at full brightness without light
};

class Material {
  public:
    Material(std::string name, uint32_t id, const MaterialDesc& desc);

    Color color;              ///< base colour (shared by every renderer using this material)
    bool transparent = false; ///< see MaterialDesc
    float emission = 0.0f;    ///< see MaterialDesc

    [[nodiscard]] const std::string& name() const { return m_name; }
    /// A number unique among the process's materials, for stable sorting of draws.
    [[nodiscard]] uint32_t id() const { return m_id; }
    /// Sets a named number for the client (e.g. "rim"); replaces an earlier value of that name.
    void set_parameter(std::string_view name, float value);
    /// The named number, or FALLBACK when it was never set.
    [[nodiscard]] float parameter(std::string_view name, float fallback = 0.0f) const;
    [[nodiscard]] const std::vector<std::pair<std::string, float>>& parameters() const { return m_parameters; }

  private:
    std::string m_name;
    uint32_t m_id;
    std::vector<std::pair<std::string, float>> m_parameters;
};

/// Names and hands out shared materials.
class MaterialLibrary {
  public:
    /// A new material called NAME. A name already in use is a mistake: one warning, and the existing
    /// material is returned unchanged.
    std::shared_ptr<Material> create(std::string_view name, const MaterialDesc& desc = {});
    /// A new material with SOURCE's look under NAME (a fade variant of a building, say).
    std::shared_ptr<Material> create_copy(std::string_view name, const Material& source);
    /// The material called NAME, or null.
    [[nodiscard]] std::shared_ptr<Material> find(std::string_view name) const;
    /// The material called NAME, made with DESC if there is none yet.
    std::shared_ptr<Material> find_or_create(std::string_view name, const MaterialDesc& desc = {});
    [[nodiscard]] size_t size() const { return m_materials.size(); }

  private:
    std::vector<std::shared_ptr<Material>> m_materials;
};

} // namespace engine
