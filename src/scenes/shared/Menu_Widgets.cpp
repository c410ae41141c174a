/*
 * Builds the menus' panels, buttons, icons and popups out of plain coloured images and labels,
 * with no artwork beyond a few named pictures. Add_Shape and Add_Text make the single pieces, and
 * the larger builders stack them under one node. Pieces are added from back to front, so the order
 * of calls within a builder decides what covers what. Sizes on stretched anchors are differences
 * from the parent's size, which is why many are negative.
 */
#include "scenes/shared/Menu_Widgets.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Element_Paths.h"

namespace {

constexpr engine::Color GLOSS{1.0f, 1.0f, 1.0f, 0.22f};
constexpr engine::Color SOFT_OUTLINE{0.05f, 0.04f, 0.12f, 0.85f};
// The lip under a button's face, as a share of its height.
constexpr float LIP = 0.09f;

} // namespace

// The negative size takes INSET off every side: an inset of 8 gives a size of -16, so a parent 100
// wide leaves 84.
Rect_Layout Fill_Parent(float inset) {
    return {.position = {}, .size = {-2 * inset, -2 * inset}, .anchor_min = {0, 0}, .anchor_max = {1, 1}};
}

// The anchor doubles as the pivot, so {1, 1} with a zero position puts the rect's own top-right
// corner on the parent's, and the rect stays inside.
Rect_Layout At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    return {.position = position, .size = size, .anchor_min = anchor, .anchor_max = anchor, .pivot = anchor};
}

engine::Image& Add_Shape(engine::World& world, const std::string& name, engine::Object& parent,
                         const Rect_Layout& layout, engine::Color colour, const std::string& picture) {
    engine::Object& node = Add_Rect(world, name, parent, layout);
    auto& image = node.add_component<engine::Image>();
    image.color = colour;
    image.picture = picture;
    // Decoration must not catch the pointer, or a face or gloss would take the press meant for the
    // button beneath it.
    image.raycast_target = false;
    return image;
}

// Sets the text and the whole style on a label that already exists, so it also serves to restyle
// one. The outline's colour and width are set even when the style turns the outline off.
engine::TextLabel& Menu_Label(engine::TextLabel& label, const std::string& text, const Text_Style& style) {
    label.text = text;
    label.font_size = style.size;
    label.color = style.colour;
    label.outline = style.outlined;
    label.outline_color = SOFT_OUTLINE;
    label.outline_width = 0.12f;
    return label;
}

engine::TextLabel& Add_Text(engine::World& world, const std::string& name, engine::Object& parent,
                            const Rect_Layout& layout, const std::string& text, const Text_Style& style) {
    engine::Object& node = Add_Rect(world, name, parent, layout);
    return Menu_Label(node.add_component<engine::TextLabel>(), text, style);
}

// Rounds the corners with seven pieces: a body, two side strips and four circles. At 400 by 200
// with a radius of 40, the body is 320 by 200, each strip 40 by 120 and each circle 80 across. The
// box must be at least twice the radius both ways. The circles' inner halves lie over the other
// pieces, so the panel reads as one flat sheet only in an opaque colour.
engine::Object& Add_Panel(engine::World& world, const std::string& name, engine::Object& parent,
                          const Rect_Layout& layout, engine::Color colour, float radius) {
    engine::Object& node = Add_Rect(world, name, parent, layout);
    Add_Shape(world, "Body", node,
              {.position = {}, .size = {-2 * radius, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}}, colour, "");
    // The value serves as both anchor and pivot, so the left strip grows rightwards from its edge
    // and the right strip leftwards.
    for (const float side : {0.0f, 1.0f}) {
        Add_Shape(world, "Side", node,
                  {.position = {},
                   .size = {radius, -2 * radius},
                   .anchor_min = {side, 0},
                   .anchor_max = {side, 1},
                   .pivot = {side, 0.5f}},
                  colour, "");
        for (const float end : {0.0f, 1.0f}) {
            Add_Shape(world, "Corner", node, At({side, end}, {0, 0}, {2 * radius, 2 * radius}), colour, "circle");
        }
    }
    return node;
}

// Stacks flat bands from the bottom up, each in the colour found at its middle. With 4 bands the
// lowest is mixed at 0.125 and the highest at 0.875, so neither end colour appears pure; more
// bands come closer. A count of zero leaves an empty node.
engine::Object& Add_Gradient(engine::World& world, const std::string& name, engine::Object& parent,
                             const Rect_Layout& layout, engine::Color top, engine::Color bottom, int bands) {
    engine::Object& node = Add_Rect(world, name, parent, layout);
    for (int i = 0; i < bands; ++i) {
        const float low = static_cast<float>(i) / static_cast<float>(bands);
        const float high = static_cast<float>(i + 1) / static_cast<float>(bands);
        // One unit of overlap hides the seams between bands.
        Add_Shape(world, "Band", node,
                  {.position = {0, 0.5f}, .size = {0, 1}, .anchor_min = {0, low}, .anchor_max = {1, high}},
                  lerp(bottom, top, (low + high) * 0.5f), "");
    }
    return node;
}

// The node's own image is the lip in EDGE, and the face starts 9% up so that the lip shows below
// it. The node also holds the button, so callers add listeners to the returned object.
engine::Object& Add_Game_Button(engine::World& world, const std::string& name, engine::Object& parent,
                                const Rect_Layout& layout, engine::Color face, engine::Color edge,
                                const std::string& text, const Text_Style& style) {
    engine::Object& node = Add_Rect(world, name, parent, layout);
    auto& lip = node.add_component<engine::Image>();
    lip.color = edge;
    lip.picture = "rounded";
    auto& button = node.add_component<engine::Button>();
    button.pressed_color = {0.75f, 0.75f, 0.75f, 1.0f};
    Add_Shape(world, "Face", node, {.position = {0, 0}, .size = {0, 0}, .anchor_min = {0, LIP}, .anchor_max = {1, 1}},
              face);
    // On a button 100 high the gloss runs from 60 to 94, which leaves a rim of face above it, and
    // it stops 8 short of each side.
    Add_Shape(world, "Gloss", node,
              {.position = {0, -4}, .size = {-16, -4}, .anchor_min = {0, 0.62f}, .anchor_max = {1, 1}}, GLOSS);
    // The label starts at the lip's top like the face, so it is centred on the face and not on the
    // whole button. An empty text adds no label, leaving room for an icon.
    if (!text.empty()) {
        Add_Text(world, "Text", node,
                 {.position = {0, 0}, .size = {-20, 0}, .anchor_min = {0, LIP}, .anchor_max = {1, 1}}, text, style);
    }
    return node;
}

engine::Object& Add_Round_Button(engine::World& world, const std::string& name, engine::Object& parent,
                                 const Rect_Layout& layout, engine::Color face, engine::Color edge) {
    engine::Object& node = Add_Rect(world, name, parent, layout);
    auto& lip = node.add_component<engine::Image>();
    lip.color = edge;
    lip.picture = "circle";
    node.add_component<engine::Button>().pressed_color = {0.75f, 0.75f, 0.75f, 1.0f};
    // Ten smaller and raised by 4, the face leaves 5 of the edge at the left and right, 1 at the
    // top and 9 at the bottom, which makes the lip.
    Add_Shape(world, "Face", node, {.position = {0, 4}, .size = {-10, -10}, .anchor_min = {0, 0}, .anchor_max = {1, 1}},
              face, "circle");
    Add_Shape(world, "Gloss", node,
              {.position = {0, -8}, .size = {-40, -8}, .anchor_min = {0, 0.55f}, .anchor_max = {1, 1}}, GLOSS,
              "rounded");
    return node;
}

// Insets are shares of layout.size.x, so the layout needs a real width; on stretched anchors with
// a zero size the face would cover the rim. A coin 100 wide gets a face 82 across and a ring 56
// across.
engine::Object& Add_Coin_Icon(engine::World& world, const std::string& name, engine::Object& parent,
                              const Rect_Layout& layout, engine::Color gold, engine::Color rim) {
    engine::Image& coin = Add_Shape(world, name, parent, layout, rim, "circle");
    engine::Object& node = coin.object();
    Add_Shape(world, "Face", node, Fill_Parent(layout.size.x * 0.09f), gold, "circle");
    Add_Shape(world, "Ring", node, Fill_Parent(layout.size.x * 0.22f), rim.with_alpha(0.55f), "ring");
    Add_Shape(world, "Shine", node, At({0.3f, 0.7f}, {0, 0}, layout.size * 0.18f), GLOSS.with_alpha(0.8f), "circle");
    return node;
}

// Like the coin, it takes its inset from layout.size.x: a gem 50 wide shows 5 of the darker stone
// around its face.
engine::Object& Add_Gem_Icon(engine::World& world, const std::string& name, engine::Object& parent,
                             const Rect_Layout& layout, engine::Color gem, engine::Color light) {
    engine::Image& stone = Add_Shape(world, name, parent, layout, gem.scaled(0.7f), "rounded");
    engine::Object& node = stone.object();
    Add_Shape(world, "Face", node, Fill_Parent(layout.size.x * 0.1f), gem, "rounded");
    Add_Shape(world, "Light", node,
              {.position = {0, 0}, .size = {0, 0}, .anchor_min = {0.22f, 0.5f}, .anchor_max = {0.78f, 0.82f}}, light,
              "rounded");
    return node;
}

// Every part is placed by anchors alone, so the figure scales with any layout, stretched or fixed.
// The parts overlap on purpose: the head starts at 0.42, below the jacket's top at 0.46, and the
// hat at 0.78 covers the crown of the head, which ends at 0.88.
engine::Object& Add_Person_Icon(engine::World& world, const std::string& name, engine::Object& parent,
                                const Rect_Layout& layout, engine::Color skin, engine::Color hat, engine::Color jacket,
                                engine::Color shirt) {
    engine::Object& node = Add_Rect(world, name, parent, layout);
    Add_Shape(world, "Body", node,
              {.position = {0, 0}, .size = {0, 0}, .anchor_min = {0.12f, 0.0f}, .anchor_max = {0.88f, 0.46f}}, jacket);
    Add_Shape(world, "Shirt", node,
              {.position = {0, 0}, .size = {0, 0}, .anchor_min = {0.42f, 0.0f}, .anchor_max = {0.58f, 0.44f}}, shirt,
              "");
    Add_Shape(world, "Head", node,
              {.position = {0, 0}, .size = {0, 0}, .anchor_min = {0.27f, 0.42f}, .anchor_max = {0.73f, 0.88f}}, skin,
              "circle");
    Add_Shape(world, "Hat", node,
              {.position = {0, 0}, .size = {0, 0}, .anchor_min = {0.25f, 0.78f}, .anchor_max = {0.75f, 1.0f}}, hat);
    return node;
}

engine::Object& Add_Menu_Icon(engine::World& world, const std::string& name, engine::Object& parent,
                              const Rect_Layout& layout, engine::Color colour) {
    engine::Object& node = Add_Rect(world, name, parent, layout);
    for (int i = 0; i < 3; ++i) {
        // The three bars span 0.12 to 0.28, 0.44 to 0.60 and 0.76 to 0.92 of the height, with gaps
        // as thick as the bars.
        const float y = 0.12f + 0.32f * static_cast<float>(i);
        Add_Shape(world, "Line", node,
                  {.position = {0, 0}, .size = {0, 0}, .anchor_min = {0, y}, .anchor_max = {1, y + 0.16f}}, colour);
    }
    return node;
}

// Returns the dialog, not the full-screen root above it, so content goes straight into the box. To
// show the popup, activate the dialog's parent, since that is the object left inactive.
engine::Object& Add_Popup(engine::World& world, const std::string& name, engine::Object& parent, engine::Vec2 size,
                          const std::string& title, engine::Color dim, engine::Color body, engine::Color header,
                          const Text_Style& title_style) {
    engine::Object& popup = Add_Rect(world, name, parent, Fill_Parent());
    auto& shade = popup.add_component<engine::Image>();
    shade.color = dim;
    shade.raycast_target = true; // what lies under a popup cannot be pressed
    // The same box 14 lower and darker, added before the dialog so that only its lower edge shows.
    Add_Panel(world, "Dialog_Shadow", popup, At({0.5f, 0.5f}, {0, -14}, size), body.scaled(0.6f), 40);
    engine::Object& dialog = Add_Panel(world, POPUP_DIALOG, popup, At({0.5f, 0.5f}, {0, 0}, size), body, 40);
    Add_Panel(
        world, "Header", dialog,
        {.position = {0, -16}, .size = {-32, 130}, .anchor_min = {0, 1}, .anchor_max = {1, 1}, .pivot = {0.5f, 1.0f}},
        header, 30);
    // The header spans 16 to 146 below the dialog's top, so its middle is at 81, where the title
    // is centred. Moving or resizing the header means changing this offset too.
    Add_Text(
        world, "Title", dialog,
        {.position = {0, -81}, .size = {-40, 110}, .anchor_min = {0, 1}, .anchor_max = {1, 1}, .pivot = {0.5f, 0.5f}},
        title, title_style);
    popup.set_active(false);
    return dialog;
}
