#pragma once
// Lays text out as glyph quads: lines stacked from a box's top, each aligned left, centred or right,
// and the block placed at the box's top, middle or bottom.
//
// Used for interface labels (the box is the label's rectangle) and world labels (a zero-size box at
// the projected point, centred). Glyphs come from the atlas; nothing here calls GL.

#include "platform/client/internal/QuadBatch.h"
#include "platform/client/internal/TextAtlas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

#include <string>
#include <vector>

namespace engine::client_internal {

/// How a block of text looks and where it sits in its box.
struct TextStyle {
    Color color = Color::white();
    float line_height = 36.0f;            ///< pixels
    Color outline_color = Color::clear(); ///< alpha 0: no outline
    float outline_width = 0.0f;           ///< fraction of the line height
    float depth = 0.0f;                   ///< normalized device z of every glyph
    HorizontalAlignment horizontal = HorizontalAlignment::CENTRE;
    VerticalAlignment vertical = VerticalAlignment::MIDDLE;
};

/// The style of LABEL at LINE_HEIGHT pixels.
TextStyle style_of(const TextLabel& label, float line_height);
/// Appends glyph quads for LINES inside BOX (pixels) to QUADS; returns the block's extent (pixels).
Rect append_text(QuadBatch& quads, TextAtlas& atlas, const std::vector<std::string>& lines, const Rect& box,
                 const TextStyle& style);

} // namespace engine::client_internal
