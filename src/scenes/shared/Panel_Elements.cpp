/*
 * Reads authored element trees into Panel_Element records and builds them as nodes. Reading and
 * building are separate passes: Element_Reader checks ranges, names and colours and recurses
 * through "children", and build_element later walks the records in the same order. An element is
 * either a widget, drawn by a function of Menu_Widgets.h, or a plain node with an optional image.
 * Both kinds can then take a button, a label and children. Code that needs a certain node
 * afterwards finds it by name with Panel_Part.
 */
#include "scenes/shared/Panel_Elements.h"

#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/shared/Menu_Widgets.h"
#include "scenes/shared/Scene_Data.h"
#include "scenes/shared/Scene_Parts.h"

#include <array>
#include <utility>

namespace {

constexpr engine::Range PANEL_CANVAS{-3000.0, 3000.0};
constexpr engine::Range PANEL_BOX{0.0, 6000.0};      // no size: a point its children sit about
constexpr engine::Range PANEL_SPAN{-6000.0, 6000.0}; // a stretched side: its size is what it adds to its span
constexpr engine::Range PANEL_UNIT{-1.0, 2.0}; // anchors and pivots: shares of the parent, beyond it for an overhang
constexpr engine::Range PANEL_LETTERS{8.0, 600.0};

using Widget_Kind = Panel_Widget::Kind;

// Ties a kind's authored name to its enum value and to the colour fields it must have.
struct Widget_Kind_Entry {
    const char* name;
    Widget_Kind kind;
    std::vector<const char*> colours; ///< the fields of its colours, in Panel_Widget::colours order
};

// The order of the colour names is a contract with build_widget, which takes them by index: a
// gem's "stone" is c[0] and its "light" c[1]. A new kind needs an entry here, a case there and its
// name in the message at the end of widget().
const std::array<Widget_Kind_Entry, 9>& widget_kinds() {
    static const std::array<Widget_Kind_Entry, 9> kinds{{
        {"gradient", Widget_Kind::GRADIENT, {"top", "bottom"}},
        {"panel", Widget_Kind::PANEL, {"colour"}},
        {"game_button", Widget_Kind::GAME_BUTTON, {"face", "lip"}},
        {"round_button", Widget_Kind::ROUND_BUTTON, {"face", "lip"}},
        {"coin_icon", Widget_Kind::COIN_ICON, {"gold", "rim"}},
        {"gem_icon", Widget_Kind::GEM_ICON, {"stone", "light"}},
        {"person_icon", Widget_Kind::PERSON_ICON, {"skin", "hat", "jacket", "shirt"}},
        {"menu_icon", Widget_Kind::MENU_ICON, {"colour"}},
        {"popup", Widget_Kind::POPUP, {"dim", "body", "header"}},
    }};
    return kinds;
}

// Holds the palette for the whole recursion. A null palette means that colours cannot be given by
// name.
struct Element_Reader {
    const Panel_Palette* palette;

    engine::Color colour(const engine::AssetFields& fields, std::string_view key) const {
        const nlohmann::json& value = fields.json().at(std::string(key));
        // With a palette, a string without a leading '#' is an entry's name, and a name it lacks
        // is an error. Everything else goes to Read_Colour.
        if (palette != nullptr && value.is_string() && !value.get<std::string>().starts_with('#')) {
            const auto found = palette->find(value.get<std::string>());
            if (found == palette->end()) {
                throw engine::AssetError(fields.file(), "palette." + value.get<std::string>(),
                                         "the menu needs this entry for the " + std::string(key) + " it names");
            }
            return found->second;
        }
        return Read_Colour(fields, key);
    }

    engine::Vec2 unit_point(const engine::AssetFields& fields, std::string_view key) const {
        return Read_Vec2(fields, key, PANEL_UNIT);
    }

    // Later fields refine earlier ones: "anchor" sets both anchors and the pivot, "anchor_min" and
    // "anchor_max" then replace the anchors, and "pivot" replaces the pivot. "stretch" returns at
    // once, so beside it only "inset" counts.
    Rect_Layout layout(const engine::AssetFields& fields) const {
        Rect_Layout layout;
        if (fields.flag_or("stretch", false)) {
            const float inset = fields.number_or("inset", 0.0f, PANEL_CANVAS);
            // On a stretched side the size is added to the parent's span, so an inset of 20 gives
            // -40: a parent 1000 wide leaves 960.
            return {.position = {}, .size = {-2 * inset, -2 * inset}, .anchor_min = {0, 0}, .anchor_max = {1, 1}};
        }
        if (fields.has("anchor")) {
            // Sharing the point with the pivot makes the node sit inside its parent's edge: anchor
            // {1, 1} puts its corner on the parent's corner.
            layout.anchor_min = layout.anchor_max = layout.pivot = unit_point(fields, "anchor");
        }
        // Naming either one reads both, so they are authored as a pair.
        if (fields.has("anchor_min") || fields.has("anchor_max")) {
            layout.anchor_min = unit_point(fields, "anchor_min");
            layout.anchor_max = unit_point(fields, "anchor_max");
        }
        if (fields.has("pivot")) {
            layout.pivot = unit_point(fields, "pivot");
        }
        layout.position = fields.has("position") ? Read_Vec2(fields, "position", PANEL_CANVAS) : engine::Vec2{};
        // One axis with differing anchors is enough to count as spanning. The size is then
        // optional and may be negative, while a node anchored to a point must state its size.
        const bool spans = layout.anchor_min.x != layout.anchor_max.x || layout.anchor_min.y != layout.anchor_max.y;
        if (spans) {
            layout.size = fields.has("size") ? Read_Vec2(fields, "size", PANEL_SPAN) : engine::Vec2{};
        } else {
            layout.size = Read_Vec2(fields, "size", PANEL_BOX);
        }
        return layout;
    }

    Panel_Label label(const engine::AssetFields& fields) const {
        Panel_Label label;
        label.text = fields.text_or("text", "");
        label.font_size = fields.number("font_size", PANEL_LETTERS);
        label.colour = fields.has("colour") ? colour(fields, "colour") : engine::Color::white();
        // "menu" and "centre" match no assignment below: they keep the values a new Panel_Label
        // starts with, and any unknown word fails.
        const std::string outline = fields.text_or("outline", "menu");
        if (outline == "round") {
            label.outline = Panel_Outline::ROUND;
        } else if (outline == "none") {
            label.outline = Panel_Outline::NONE;
        } else if (outline != "menu") {
            fields.fail("outline", "expected menu, round or none");
        }
        const std::string alignment = fields.text_or("align", "centre");
        if (alignment == "left") {
            label.alignment = engine::HorizontalAlignment::LEFT;
        } else if (alignment == "right") {
            label.alignment = engine::HorizontalAlignment::RIGHT;
        } else if (alignment != "centre") {
            fields.fail("align", "expected left, centre or right");
        }
        return label;
    }

    Panel_Widget widget(const engine::AssetFields& fields) const {
        const std::string kind = fields.text("kind");
        for (const Widget_Kind_Entry& entry : widget_kinds()) {
            if (kind != entry.name) {
                continue;
            }
            Panel_Widget widget{.kind = entry.kind};
            // Pushes one colour for each name in the entry, which is what makes the fixed indices
            // in build_widget valid.
            for (const char* key : entry.colours) {
                widget.colours.push_back(colour(fields, key));
            }
            // Bands and radius are read for every kind, but build_widget passes them only to
            // gradients and panels.
            widget.bands = fields.integer_or("bands", widget.bands, {1, 256});
            widget.radius = fields.number_or("radius", widget.radius, {0.0, 1000.0});
            widget.title = fields.text_or("title", "");
            if (fields.has("title_style")) {
                // A popup must have this style even when its title is empty; other kinds need it
                // only with a title.
                widget.title_style = label(fields.child("title_style"));
            } else if (entry.kind == Widget_Kind::POPUP || !widget.title.empty()) {
                fields.fail("title_style", "a widget with a title needs its style");
            }
            return widget;
        }
        fields.fail("kind", "expected gradient, panel, game_button, round_button, coin_icon, gem_icon, "
                            "person_icon, menu_icon or popup");
    }

    // An error in an element's fields names the element too: its place in the list alone is hard to find.
    Panel_Element element(const engine::AssetFields& fields) const {
        // Read before the try, so that the handler has a name to add to the error.
        const std::string name = fields.text("name");
        try {
            return named_element(fields, name);
        } catch (const engine::AssetError& error) {
            throw in_element(error, name);
        }
    }

    static engine::AssetError in_element(const engine::AssetError& error, const std::string& name) {
        // Rebuilds the lead-in that the caught message may start with, such as "menu.json: field
        // 'size': ". It is cut off below because the new error is given the same file and field
        // again and would otherwise repeat them.
        const std::string prefix = error.file + (error.field.empty() ? "" : ": field '" + error.field + "'") + ": ";
        std::string problem = error.what();
        if (problem.starts_with(prefix)) {
            problem.erase(0, prefix.size());
        }
        if (problem.find(" (in element \"") == std::string::npos) { // the innermost element is the one to fix
            problem += " (in element \"" + name + "\")";
        }
        return {error.file, error.field, problem};
    }

    Panel_Element named_element(const engine::AssetFields& fields, const std::string& name) const {
        Panel_Element element;
        element.name = name;
        element.layout = layout(fields);
        if (fields.has("colour")) {
            element.colour = colour(fields, "colour");
        }
        element.picture = fields.text_or("picture", "");
        if (!element.picture.empty() && element.picture != "rounded" && element.picture != "circle" &&
            element.picture != "ring") {
            fields.fail("picture", "expected rounded, circle or ring");
        }
        element.text = fields.text_or("text", "");
        // The font size is required only when there is text to draw with it.
        if (!element.text.empty()) {
            element.font_size = fields.number("font_size", PANEL_LETTERS);
            element.text_colour = fields.has("text_colour") ? colour(fields, "text_colour") : engine::Color::white();
        }
        if (fields.has("label")) {
            element.label = label(fields.child("label"));
        }
        if (fields.has("widget")) {
            // build_node hands a widget to its own drawing function and never looks at the
            // element's colour, so the mistake is reported instead of being silently ignored.
            if (element.colour) {
                fields.fail("colour", "a widget draws its own image: give its colours in the widget");
            }
            element.widget = widget(fields.child("widget"));
        }
        element.button = fields.flag_or("button", false);
        element.hidden = fields.flag_or("hidden", false);
        element.raycast_target = fields.flag_or("raycast_target", true);
        if (fields.has("children")) {
            // The recursion runs through list, element and back here. The list must hold 1 to 64
            // entries, so an element without children leaves the field out.
            element.children = list(fields, "children");
        }
        return element;
    }

    std::vector<Panel_Element> list(const engine::AssetFields& fields, std::string_view key) const {
        std::vector<Panel_Element> elements;
        for (const engine::AssetFields& entry : fields.list(key, {1, 64})) {
            elements.push_back(element(entry));
        }
        return elements;
    }
};

// STYLE is null when the elements come from Build_Menu_Elements. Only the ROUND outline needs it,
// so the other outlines work in both scenes.
void style_label(engine::TextLabel& label, const Panel_Label& look, const Scene_Look* style,
                 const std::string& element) {
    if (look.outline == Panel_Outline::ROUND) {
        if (style == nullptr) {
            throw engine::AssetError("interface", element, "a label outlined as the round's needs the round's look");
        }
        Style_Label(label, look.text, look.font_size, look.colour, *style);
    } else {
        Menu_Label(label, look.text,
                   {.size = look.font_size, .colour = look.colour, .outlined = look.outline == Panel_Outline::MENU});
    }
    // Set after the styling, so the authored alignment holds whatever the calls above did to it.
    label.horizontal_alignment = look.alignment;
}

Text_Style text_style(const Panel_Label& look) {
    // A widget's title has only an on or off outline, and MENU is the value that turns it on.
    return {.size = look.font_size, .colour = look.colour, .outlined = look.outline == Panel_Outline::MENU};
}

// The widget's node, its drawn parts its first children; the popup's is its dialog.
engine::Object& build_widget(engine::World& world, engine::Object& parent, const Panel_Element& element) {
    const Panel_Widget& widget = *element.widget;
    const std::vector<engine::Color>& c = widget.colours;
    switch (widget.kind) {
    case Widget_Kind::GRADIENT:
        return Add_Gradient(world, element.name, parent, element.layout, c[0], c[1], widget.bands);
    case Widget_Kind::PANEL:
        return Add_Panel(world, element.name, parent, element.layout, c[0], widget.radius);
    case Widget_Kind::GAME_BUTTON:
        return Add_Game_Button(world, element.name, parent, element.layout, c[0], c[1], widget.title,
                               text_style(widget.title_style));
    case Widget_Kind::ROUND_BUTTON:
        return Add_Round_Button(world, element.name, parent, element.layout, c[0], c[1]);
    case Widget_Kind::COIN_ICON:
        return Add_Coin_Icon(world, element.name, parent, element.layout, c[0], c[1]);
    case Widget_Kind::GEM_ICON:
        return Add_Gem_Icon(world, element.name, parent, element.layout, c[0], c[1]);
    case Widget_Kind::PERSON_ICON:
        return Add_Person_Icon(world, element.name, parent, element.layout, c[0], c[1], c[2], c[3]);
    case Widget_Kind::MENU_ICON:
        return Add_Menu_Icon(world, element.name, parent, element.layout, c[0]);
    case Widget_Kind::POPUP:
        // Only the size of the layout is used: a popup fills the screen and centres its dialog, so
        // an authored anchor or position has no effect here.
        return Add_Popup(world, element.name, parent, element.layout.size, widget.title, c[0], c[1], c[2],
                         text_style(widget.title_style));
    }
    // Reached only by a kind without a case above, which gets a bare node with nothing drawn.
    return Add_Rect(world, element.name, parent, element.layout);
}

engine::Object& build_node(engine::World& world, engine::Object& parent, const Panel_Element& element) {
    if (element.widget) {
        return build_widget(world, parent, element);
    }
    engine::Object& node = Add_Rect(world, element.name, parent, element.layout);
    // Without a colour there is no Image: the node only groups or places its children, and
    // "picture" and "raycast_target" do nothing.
    if (element.colour) {
        auto& image = node.add_component<engine::Image>();
        image.color = *element.colour;
        image.picture = element.picture;
        image.raycast_target = element.raycast_target;
    }
    return node;
}

// Builds one element and everything below it, depth first. The order matters: a widget's own parts
// come first, then the label, then the children, so that later nodes draw on top. For a popup,
// NODE is the dialog, so its children land inside the dialog.
void build_element(engine::World& world, engine::Object& parent, const Panel_Element& element,
                   const Scene_Look* style) {
    engine::Object& node = build_node(world, parent, element);
    // Game and round buttons already carry a Button from their builder, so the flag is meant for
    // other elements.
    if (element.button) {
        node.add_component<engine::Button>();
    }
    if (element.label) {
        style_label(node.add_component<engine::TextLabel>(), *element.label, style, element.name);
    }
    // The short form of a label: a child node "Label" stretched over the element, while "label"
    // puts the text on the node itself. It is always outlined as ROUND, so an element with "text"
    // throws when built without a Scene_Look.
    if (!element.text.empty()) {
        engine::Object& label_node = Add_Rect(world, "Label", node, {});
        label_node.get_component<engine::RectTransform>()->stretch_to_parent();
        style_label(label_node.add_component<engine::TextLabel>(),
                    {.text = element.text,
                     .font_size = element.font_size,
                     .colour = element.text_colour,
                     .outline = Panel_Outline::ROUND},
                    style, element.name);
    }
    for (const Panel_Element& child : element.children) {
        build_element(world, node, child, style);
    }
    // Comes last, when the whole subtree exists, and switches off one node to hide all of it.
    if (element.hidden) {
        // A popup's node is its dialog: what hides is the popup around it.
        (element.widget && element.widget->kind == Widget_Kind::POPUP ? *node.parent() : node).set_active(false);
    }
}

// Searches depth first and never tests ROOT itself. A child's whole subtree comes before its next
// sibling, so with a repeated name the first match in that order wins, even if a later one lies
// nearer the root.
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

std::vector<Panel_Element> Read_Panel_Elements(const engine::AssetFields& fields, std::string_view key,
                                               const Panel_Palette* palette) {
    // The palette is needed only during this call, since the elements keep the colours and not the
    // names.
    return Element_Reader{palette}.list(fields, key);
}

void Build_Panel_Elements(engine::World& world, engine::Object& parent, const std::vector<Panel_Element>& elements,
                          const Scene_Look& style) {
    // Siblings are built in authored order, so a later element draws over an earlier one.
    for (const Panel_Element& element : elements) {
        build_element(world, parent, element, &style);
    }
}

void Build_Menu_Elements(engine::World& world, engine::Object& parent, const std::vector<Panel_Element>& elements) {
    for (const Panel_Element& element : elements) {
        // The null look makes any ROUND outline in the tree throw, with the element's name in the
        // error.
        build_element(world, parent, element, nullptr);
    }
}

// Throws instead of returning null, so callers can use the reference at once. The error names FILE
// and the root searched, which leads back to the authored data that lacks the element.
engine::Object& Panel_Part(engine::Object& root, std::string_view name, const std::string& file) {
    if (engine::Object* found = find_below(root, name)) {
        return *found;
    }
    throw engine::AssetError(file, root.name, "the panel needs an element named \"" + std::string(name) + "\"");
}
