#pragma once
// Interface panels authored as data: a tree of elements, each a rect with an optional image (a colour,
// a built-in picture) and an optional outlined label, optionally a button, optionally hidden at first.
// The builders look elements up by name to bind their buttons and references.
// An element's image catches taps, as anything drawn does: what it covers (a button below it, the street)
// is not pressed through it. Decoration that must let taps through is authored "raycast_target": false.

#include "platform/base/Math.h"
#include "platform/core/AssetsFwd.h"
#include "platform/render/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Object;
class World;
} // namespace engine
struct Scene_Look;

struct Panel_Element {
    std::string name;
    engine::Vec2 position, size{100, 100};
    bool stretch = false; ///< fills its parent (position and size ignored)
    std::optional<engine::Color> colour; ///< an image in this colour; none: no image
    std::string picture;                 ///< "rounded", "circle", "ring" or empty
    std::string text;                    ///< a label; empty: none
    float font_size = 60.0f;
    engine::Color text_colour = engine::Color::white();
    bool button = false;
    bool hidden = false;
    bool raycast_target = true; ///< its image catches taps (no image: nothing to catch them)
    std::vector<Panel_Element> children;
};

/// Reads the element list at KEY; errors name the file and the element's field.
std::vector<Panel_Element> Read_Panel_Elements(const engine::AssetFields& fields, std::string_view key);

/// Builds ELEMENTS under PARENT (labels styled like the round's); returns nothing, find them by name.
void Build_Panel_Elements(engine::World& world, engine::Object& parent, const std::vector<Panel_Element>& elements,
                          const Scene_Look& style);

/// The descendant of ROOT named NAME; an engine::AssetError naming FILE when the authored panel lacks it.
engine::Object& Panel_Part(engine::Object& root, std::string_view name, const std::string& file);
