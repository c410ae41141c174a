/*
 * Holds each material's named numbers and hands out shared materials by name. A library keeps its
 * materials in one vector that find searches from the front. create adds nothing when the name is
 * taken, and create_copy and find_or_create both make their materials through it, so names stay
 * unique within a library. Ids come from one counter shared by all libraries.
 */
#include "platform/render/Material.h"

#include "platform/base/Log.h"

#include <algorithm>

namespace engine {

namespace {
uint32_t next_material_id() {
    static uint32_t counter = 0;
    return ++counter;
}
} // namespace

Material::Material(std::string name, uint32_t id, const MaterialDesc& desc)
    : color(desc.color), transparent(desc.transparent), emission(desc.emission), m_name(std::move(name)), m_id(id) {}

// Overwrites in place, so each name is held once and the pairs keep the order in which the names
// were first set.
void Material::set_parameter(std::string_view name, float value) {
    for (auto& [key, stored] : m_parameters) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    m_parameters.emplace_back(std::string(name), value);
}

float Material::parameter(std::string_view name, float fallback) const {
    for (const auto& [key, stored] : m_parameters) {
        if (key == name) {
            return stored;
        }
    }
    return fallback;
}

std::shared_ptr<Material> MaterialLibrary::create(std::string_view name, const MaterialDesc& desc) {
    if (auto existing = find(name)) {
        log_item(LogItem::MATERIAL_DUPLICATE,
                 "MaterialLibrary: a material named '" + std::string(name) + "' already exists; kept it");
        return existing;
    }
    auto made = std::make_shared<Material>(std::string(name), next_material_id(), desc);
    m_materials.push_back(made);
    return made;
}

std::shared_ptr<Material> MaterialLibrary::create_copy(std::string_view name, const Material& source) {
    // Checked before copying, so a material already under NAME does not get SOURCE's parameters
    // written over its own.
    if (find(name)) {
        return create(name); // the warning and the existing material
    }
    auto made = create(name, {.color = source.color, .transparent = source.transparent, .emission = source.emission});
    for (const auto& [key, value] : source.parameters()) {
        made->set_parameter(key, value);
    }
    return made;
}

std::shared_ptr<Material> MaterialLibrary::find(std::string_view name) const {
    auto found = std::find_if(m_materials.begin(), m_materials.end(),
                              [&](const std::shared_ptr<Material>& m) { return m->name() == name; });
    return found != m_materials.end() ? *found : nullptr;
}

std::shared_ptr<Material> MaterialLibrary::find_or_create(std::string_view name, const MaterialDesc& desc) {
    // Looking first makes a name in use an ordinary hit, without the warning create would log;
    // DESC is then ignored.
    if (auto existing = find(name)) {
        return existing;
    }
    return create(name, desc);
}

} // namespace engine
