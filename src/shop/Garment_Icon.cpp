/*
 * Draws a garment icon out of simple tinted boxes, so one set of shapes serves every colour.
 * Show_Garment_Icon clears the pieces of an earlier call, makes the holder's own image invisible
 * and adds one child node per entry that pieces_of lists for the icon name. It can therefore be
 * called again on the same image to change the garment or its colour.
 */
#include "shop/Garment_Icon.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <initializer_list>
#include <string>

namespace {

/// One part of a silhouette: a box in fractions of the icon (left, bottom, right, top), its picture, and
/// whether it takes the seam shade instead of the garment's colour.
struct Piece {
    // Fractions run from 0 to 1 from the lower left corner, so left must be below right and bottom
    // below top.
    float left, bottom, right, top;
    const char* picture;
    bool seam = false;
};

// Seams follow the garment's colour instead of having their own: a channel of 1.0 becomes 0.62.
constexpr float SEAM_SHADE = 0.62f;

void add_piece(engine::Object& holder, const Piece& piece, engine::Color colour) {
    engine::Object& node = holder.world().create_object("Piece", &holder);
    node.layer = holder.layer;
    auto& rect = node.add_component<engine::RectTransform>();
    // Anchors at the fractions with no extra size make the piece fill its box at any icon size. On
    // a holder 100 wide, 0.26 to 0.74 spans 26 to 74.
    rect.anchor_min = {piece.left, piece.bottom};
    rect.anchor_max = {piece.right, piece.top};
    rect.size_delta = {0, 0};
    auto& image = node.add_component<engine::Image>();
    image.picture = piece.picture;
    image.color = piece.seam ? colour.scaled(SEAM_SHADE) : colour;
    // The pieces are decoration and must not catch presses meant for the tile's buttons.
    image.raycast_target = false;
}

std::initializer_list<Piece> pieces_of(std::string_view icon) {
    // The lists are static because an initializer_list only refers to its elements; returning a
    // non-static local one would leave the caller with dangling data. Each seam stands after the
    // boxes it overlaps, and pieces are created in list order.
    static const std::initializer_list<Piece> tshirt = {{0.08f, 0.52f, 0.36f, 0.80f, "rounded"},
                                                        {0.64f, 0.52f, 0.92f, 0.80f, "rounded"},
                                                        {0.26f, 0.10f, 0.74f, 0.84f, "rounded"},
                                                        {0.40f, 0.74f, 0.60f, 0.86f, "circle", true},
                                                        {0.26f, 0.10f, 0.74f, 0.16f, "", true}};
    static const std::initializer_list<Piece> hat = {{0.06f, 0.26f, 0.94f, 0.40f, "rounded"},
                                                     {0.24f, 0.32f, 0.76f, 0.80f, "rounded"},
                                                     {0.24f, 0.36f, 0.76f, 0.46f, "", true}};
    static const std::initializer_list<Piece> trousers = {{0.24f, 0.72f, 0.76f, 0.88f, "rounded"},
                                                          {0.24f, 0.08f, 0.49f, 0.80f, "rounded"},
                                                          {0.51f, 0.08f, 0.76f, 0.80f, "rounded"},
                                                          {0.24f, 0.74f, 0.76f, 0.78f, "", true}};
    static const std::initializer_list<Piece> shoes = {
        {0.06f, 0.30f, 0.30f, 0.58f, "rounded"}, {0.06f, 0.22f, 0.46f, 0.40f, "rounded"},
        {0.06f, 0.20f, 0.46f, 0.25f, "", true},  {0.52f, 0.44f, 0.76f, 0.72f, "rounded"},
        {0.52f, 0.36f, 0.94f, 0.54f, "rounded"}, {0.52f, 0.34f, 0.94f, 0.39f, "", true}};
    static const std::initializer_list<Piece> jacket = {
        {0.06f, 0.14f, 0.28f, 0.80f, "rounded"}, {0.72f, 0.14f, 0.94f, 0.80f, "rounded"},
        {0.24f, 0.08f, 0.76f, 0.84f, "rounded"}, {0.47f, 0.08f, 0.53f, 0.80f, "", true},
        {0.36f, 0.58f, 0.47f, 0.84f, "", true},  {0.53f, 0.58f, 0.64f, 0.84f, "", true}};
    static const std::initializer_list<Piece> none = {};
    if (icon == "tshirt") {
        return tshirt;
    }
    if (icon == "hat") {
        return hat;
    }
    if (icon == "trousers") {
        return trousers;
    }
    if (icon == "shoes") {
        return shoes;
    }
    if (icon == "jacket") {
        return jacket;
    }
    // An unknown name gives no pieces, so the icon ends up empty rather than failing.
    return none;
}

} // namespace

void Show_Garment_Icon(engine::Image& image, std::string_view icon, engine::Color colour) {
    engine::Object& holder = image.object();
    // Loops over a copy of the child list, since removing nodes may change the original during the
    // loop. Only nodes named "Piece" go; other children of the holder stay.
    for (engine::Object* old : std::vector<engine::Object*>(holder.children())) {
        if (old->name == "Piece") {
            holder.world().remove(*old);
        }
    }
    image.picture.clear();
    // The holder's image stays as the parent of the pieces but is made transparent, or it would
    // show as a plain box.
    image.color = engine::Color::clear();
    for (const Piece& piece : pieces_of(icon)) {
        // Opacity is forced to full, so a colour authored as "#RRGGBB80" still gives a solid icon.
        add_piece(holder, piece, colour.with_alpha(1.0f));
    }
}
