/*
 * Turns a panel authored as data into a tree of interface objects, in two passes.
 * Read_Panel_Elements checks the fields and returns plain Panel_Element values;
 * Build_Panel_Elements then makes objects from them under a parent. Both recurse through a helper
 * that handles one element, so the objects nest just as the data does. Panel_Part searches the
 * finished tree by name, so it has to run after the build.
 */
#include "scenes/Panel_Elements.h"

#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Scene_Data.h"
#include "scenes/Scene_Parts.h"

namespace {

constexpr engine::Range PANEL_CANVAS{-3000.0, 3000.0};
constexpr engine::Range PANEL_BOX{1.0, 6000.0};
constexpr engine::Range PANEL_LETTERS{8.0, 600.0};

// Calls Read_Panel_Elements again for "children", so a whole subtree is read before its parent
// element is returned.
Panel_Element read_element(const engine::AssetFields& fields) {
    Panel_Element element;
    element.name = fields.text("name");
    element.stretch = fields.flag_or("stretch", false);
    // A stretched element keeps the struct's default position and size. Otherwise a missing
    // position falls back to a default vector, while size has no fallback.
    if (!element.stretch) {
        element.position = fields.has("position") ? Read_Vec2(fields, "position", PANEL_CANVAS) : engine::Vec2{};
        element.size = Read_Vec2(fields, "size", PANEL_BOX);
    }
    if (fields.has("colour")) {
        element.colour = Read_Colour(fields, "colour");
    }
    element.picture = fields.text_or("picture", "");
    if (!element.picture.empty() && element.picture != "rounded" && element.picture != "circle" &&
        element.picture != "ring") {
        fields.fail("picture", "expected rounded, circle or ring");
    }
    element.text = fields.text_or("text", "");
    if (!element.text.empty()) {
        element.font_size = fields.number("font_size", PANEL_LETTERS);
        element.text_colour = fields.has("text_colour") ? Read_Colour(fields, "text_colour") : engine::Color::white();
    }
    element.button = fields.flag_or("button", false);
    element.hidden = fields.flag_or("hidden", false);
    element.raycast_target = fields.flag_or("raycast_target", true);
    // The list reader asks for 1 to 64 entries, so a leaf leaves the key out instead of giving an
    // empty list.
    if (fields.has("children")) {
        element.children = Read_Panel_Elements(fields, "children");
    }
    return element;
}

engine::Object& build_element(engine::World& world, engine::Object& parent, const Panel_Element& element,
                              const Scene_Look& style) {
    engine::Object& node = Add_Rect(world, element.name, parent, {.position = element.position, .size = element.size});
    if (element.stretch) {
        node.get_component<engine::RectTransform>()->stretch_to_parent();
    }
    // The picture and the raycast flag are stored on the image, so without a colour they have no
    // effect on the built object.
    if (element.colour) {
        auto& image = node.add_component<engine::Image>();
        image.color = *element.colour;
        image.picture = element.picture;
        image.raycast_target = element.raycast_target;
    }
    if (element.button) {
        node.add_component<engine::Button>();
    }
    if (!element.text.empty()) {
        // The text gets a child node of its own, stretched over the element, so its box takes the
        // element's size.
        engine::Object& label_node = Add_Rect(world, "Label", node, {});
        label_node.get_component<engine::RectTransform>()->stretch_to_parent();
        Style_Label(label_node.add_component<engine::TextLabel>(), element.text, element.font_size,
                    element.text_colour, style);
    }
    Build_Panel_Elements(world, node, element.children, style);
    if (element.hidden) {
        node.set_active(false);
    }
    return node;
}

// Depth first: a child is compared, then its whole subtree, before the next sibling. With
// duplicate names, a match nested inside the first child therefore wins over the root's second
// child. The root itself is not compared. Nodes made for an element's text are all named "Label",
// so that name does not single one out.
engine::Object* find_below(engine::Object& root, std::string_view name) {
    for (engine::Object* child : root.children()) {
        if (child->name == name) {
            return child;
        }
        if (engine::Object* found = find_below(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

std::vector<Panel_Element> Read_Panel_Elements(const engine::AssetFields& fields, std::string_view key) {
    std::vector<Panel_Element> elements;
    for (const engine::AssetFields& entry : fields.list(key, {1, 64})) {
        elements.push_back(read_element(entry));
    }
    return elements;
}

void Build_Panel_Elements(engine::World& world, engine::Object& parent, const std::vector<Panel_Element>& elements,
                          const Scene_Look& style) {
    for (const Panel_Element& element : elements) {
        build_element(world, parent, element, style);
    }
}

engine::Object& Panel_Part(engine::Object& root, std::string_view name, const std::string& file) {
    if (engine::Object* found = find_below(root, name)) {
        return *found;
    }
    throw engine::AssetError(file, root.name, "the panel needs an element named \"" + std::string(name) + "\"");
}
