#pragma once
// The menus' drawn widgets: gradients of colour bands, glossy game buttons with a darker lip, rounded
// panels, small icons built of rounded rectangles and circles, and modal popups over a dimmed screen.
// The element trees (Panel_Elements.h) draw them by kind; what a builder still makes in code (the
// carousel's cards, the wardrobe's tiles, the wheel's sectors) draws them here. Every builder makes
// interface nodes under a parent; sizes are canvas units.

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "scenes/shared/Scene_Parts.h"

#include <string>

namespace engine {
class Image;
class TextLabel;
} // namespace engine

/// A text style: letters' height and colour, with a soft outline when OUTLINED.
struct Text_Style {
    float size = 48.0f;
    engine::Color colour = engine::Color::white();
    bool outlined = true;
};

/// Stretches a layout over its whole parent, inset by INSET on every side.
Rect_Layout Fill_Parent(float inset = 0.0f);
/// A node of SIZE at POSITION from its parent's anchor point ANCHOR (pivot at the same point).
Rect_Layout At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);

/// An image on a new node; PICTURE "rounded", "circle" or "" (a plain rectangle); catches no pointers.
engine::Image& Add_Shape(engine::World& world, const std::string& name, engine::Object& parent,
                         const Rect_Layout& layout, engine::Color colour, const std::string& picture = "rounded");
/// Gives LABEL its text and STYLE, with the menus' soft outline.
engine::TextLabel& Menu_Label(engine::TextLabel& label, const std::string& text, const Text_Style& style);
/// A label on a new node.
engine::TextLabel& Add_Text(engine::World& world, const std::string& name, engine::Object& parent,
                            const Rect_Layout& layout, const std::string& text, const Text_Style& style);
/// A rounded panel of an opaque COLOUR whose corners have RADIUS canvas units (the built-in rounded
/// picture rounds by a share of the shorter side, too much for large panels): the node holds the body
/// parts as its first children, so what is added after draws on top.
engine::Object& Add_Panel(engine::World& world, const std::string& name, engine::Object& parent,
                          const Rect_Layout& layout, engine::Color colour, float radius);
/// BANDS horizontal bands from TOP to BOTTOM colour filling LAYOUT (behind whatever comes after).
engine::Object& Add_Gradient(engine::World& world, const std::string& name, engine::Object& parent,
                             const Rect_Layout& layout, engine::Color top, engine::Color bottom, int bands = 24);

/// A game button: the node's own image is its lip (EDGE), child 0 the face (FACE), child 1 the gloss,
/// child 2 the label "Text" (when TEXT is not empty). The node carries the Button.
engine::Object& Add_Game_Button(engine::World& world, const std::string& name, engine::Object& parent,
                                const Rect_Layout& layout, engine::Color face, engine::Color edge,
                                const std::string& text, const Text_Style& style);
/// A round button: a lip, a face and a symbol label, the node carrying the Button.
engine::Object& Add_Round_Button(engine::World& world, const std::string& name, engine::Object& parent,
                                 const Rect_Layout& layout, engine::Color face, engine::Color edge);

/// A gold coin filling LAYOUT, on a new node NAME.
engine::Object& Add_Coin_Icon(engine::World& world, const std::string& name, engine::Object& parent,
                              const Rect_Layout& layout, engine::Color gold, engine::Color rim);
/// A gem: a tilted-looking stone of rounded faces, on a new node NAME.
engine::Object& Add_Gem_Icon(engine::World& world, const std::string& name, engine::Object& parent,
                             const Rect_Layout& layout, engine::Color gem, engine::Color light);
/// A person's head and shoulders: SKIN head, HAT on it, JACKET body over a SHIRT stripe.
engine::Object& Add_Person_Icon(engine::World& world, const std::string& name, engine::Object& parent,
                                const Rect_Layout& layout, engine::Color skin, engine::Color hat, engine::Color jacket,
                                engine::Color shirt);
/// Three bars, the menu symbol, on a new node NAME.
engine::Object& Add_Menu_Icon(engine::World& world, const std::string& name, engine::Object& parent,
                              const Rect_Layout& layout, engine::Color colour);

/// A popup: a hidden full-screen node NAME dimming what is below it and catching every press, holding a
/// centred dialog of SIZE with a header band showing TITLE. Returns the dialog; its parent is the popup.
engine::Object& Add_Popup(engine::World& world, const std::string& name, engine::Object& parent, engine::Vec2 size,
                          const std::string& title, engine::Color dim, engine::Color body, engine::Color header,
                          const Text_Style& title_style);
