#pragma once
// The wardrobe's icons, drawn in code: a garment's silhouette (a T-shirt, a hat, trousers, a pair of
// shoes, a jacket) in the variant's colour, made of rounded rectangles and circles under an image, with
// a darker shade for seams so a light garment still reads on a light tile.

#include "platform/render/Color.h"

#include <string_view>

namespace engine {
class Image;
}

/// Draws ICON (Is_Garment_Icon) in COLOUR inside IMAGE: its earlier silhouette is removed, the image
/// itself turns transparent and its new children are the garment's parts. An unknown icon leaves it empty.
void Show_Garment_Icon(engine::Image& image, std::string_view icon, engine::Color colour);
