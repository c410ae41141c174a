#pragma once
// Interface panels authored as data: a tree of elements, each a rect with an optional image (a colour,
// a built-in picture), an optional label, optionally a button, optionally hidden at first, or one of the
// menus' drawn widgets (a gradient, a rounded panel, a game button, an icon, a popup; Menu_Widgets.h).
// The builders look elements up by name to bind their buttons and references.
// An element's image catches taps, as anything drawn does: what it covers (a button below it, the street)
// is not pressed through it. Decoration that must let taps through is authored "raycast_target": false.
//
// Where an element sits: "stretch": true fills its parent (inset by "inset" on every side); otherwise
// "anchor" [x, y] pins it to that point of its parent (its pivot too), or "anchor_min" and "anchor_max"
// span a part of it; "pivot", "position" and "size" as the rect transform takes them. Without an anchor
// an element sits at its parent's centre. A colour is "#RRGGBB[AA]", [r, g, b(, a)], or the name of a
// colour of the palette the file passes along (the menus' palette).

#include "platform/base/Math.h"
#include "platform/core/AssetsFwd.h"
#include "platform/render/Color.h"
#include "platform/ui/TextLabel.h"
#include "scenes/shared/Scene_Parts.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Object;
class World;
} // namespace engine
struct Scene_Look;

/// The palette element colours may name; none: only written colours.
using Panel_Palette = std::map<std::string, engine::Color, std::less<>>;

/// How a label is outlined: as the round's labels (the scene's outline colour), as the menus' (a soft
/// dark outline), or not at all.
enum class Panel_Outline { ROUND, MENU, NONE };

/// A label drawn on the element's own node.
struct Panel_Label {
    std::string text;
    float font_size = 48.0f;
    engine::Color colour = engine::Color::white();
    Panel_Outline outline = Panel_Outline::MENU;
    engine::HorizontalAlignment alignment = engine::HorizontalAlignment::CENTRE;
};

/// One of the menus' drawn widgets, in place of the element's plain image.
struct Panel_Widget {
    enum class Kind { GRADIENT, PANEL, GAME_BUTTON, ROUND_BUTTON, COIN_ICON, GEM_ICON, PERSON_ICON, MENU_ICON, POPUP };
    Kind kind = Kind::PANEL;
    /// Gradient: top, bottom. Panel: body. Game and round button: face, lip. Coin: gold, rim. Gem: stone,
    /// light. Person: skin, hat, jacket, shirt. Menu icon: its bars. Popup: dim, body, header.
    std::vector<engine::Color> colours;
    int bands = 24;          ///< a gradient's bands
    float radius = 40.0f;    ///< a panel's corners
    std::string title;       ///< a popup's header; a game button's label (none: no label)
    Panel_Label title_style; ///< the popup title's or the game button's label style
};

struct Panel_Element {
    std::string name;
    Rect_Layout layout;
    std::optional<engine::Color> colour; ///< an image in this colour; none: no image
    std::string picture;                 ///< "rounded", "circle", "ring" or empty
    std::string text;                    ///< a label on a child "Label" stretched over it; empty: none
    float font_size = 60.0f;
    engine::Color text_colour = engine::Color::white();
    std::optional<Panel_Label> label; ///< a label on the element itself
    std::optional<Panel_Widget> widget;
    bool button = false;
    bool hidden = false;
    bool raycast_target = true; ///< its image catches taps (no image: nothing to catch them)
    std::vector<Panel_Element> children;
};

/// Reads the element list at KEY; errors name the file and the element's field. Colours may name
/// PALETTE's entries.
std::vector<Panel_Element> Read_Panel_Elements(const engine::AssetFields& fields, std::string_view key,
                                               const Panel_Palette* palette = nullptr);

/// Builds ELEMENTS under PARENT (labels styled like the round's); returns nothing, find them by name.
void Build_Panel_Elements(engine::World& world, engine::Object& parent, const std::vector<Panel_Element>& elements,
                          const Scene_Look& style);

/// Builds ELEMENTS under PARENT where no round look is at hand (the splash, the menu): a label outlined
/// as the round's is an engine::AssetError.
void Build_Menu_Elements(engine::World& world, engine::Object& parent, const std::vector<Panel_Element>& elements);

/// The descendant of ROOT named NAME; an engine::AssetError naming FILE when the authored panel lacks it.
engine::Object& Panel_Part(engine::Object& root, std::string_view name, const std::string& file);
