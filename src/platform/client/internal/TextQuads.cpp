/*
 * Turns lines of UTF-8 text into one quad per visible glyph and reports the area they take up.
 * `append_text` finds the block's top from the vertical alignment, then measures each line for its
 * start and walks it a second time to emit quads. Measuring and emitting both advance by glyph
 * advance plus kerning, and must stay in step or aligned text drifts. Coordinates are pixels with
 * y up, so later lines have smaller y.
 */
#include "platform/client/internal/TextQuads.h"

#include "platform/client/internal/Shaders.h"

#include <algorithm>

namespace engine::client_internal {

TextStyle style_of(const TextLabel& label, float line_height) {
    TextStyle style;
    style.color = label.color;
    style.line_height = line_height;
    style.outline_color = label.outline ? label.outline_color : Color::clear();
    style.outline_width = label.outline ? label.outline_width : 0.0f;
    style.horizontal = label.horizontal_alignment;
    style.vertical = label.vertical_alignment;
    return style;
}

namespace {

// Text wider than its box is not clipped or shrunk: 140 pixels centred in a box from 0 to 100
// start at -20 and overhang both sides equally.
float line_start(float width, const Rect& box, HorizontalAlignment alignment) {
    switch (alignment) {
    case HorizontalAlignment::LEFT:
        return box.min.x;
    case HorizontalAlignment::RIGHT:
        return box.max.x - width;
    case HorizontalAlignment::CENTRE:
        break;
    }
    return box.centre().x - width * 0.5f;
}

// Returns the y of the block's upper edge. A 40-pixel block in a box from 0 to 100 has its top at
// 100, 70 or 40 for top, middle and bottom.
float block_top(float height, const Rect& box, VerticalAlignment alignment) {
    switch (alignment) {
    case VerticalAlignment::TOP:
        return box.max.y;
    case VerticalAlignment::BOTTOM:
        return box.min.y + height;
    case VerticalAlignment::MIDDLE:
        break;
    }
    return box.centre().y + height * 0.5f;
}

void append_line(QuadBatch& quads, TextAtlas& atlas, const std::string& line, Vec2 pen, const TextStyle& style) {
    const float k = style.line_height / float(TextAtlas::BAKE_PIXEL_HEIGHT);
    // Without an outline the edge equals the fill's own threshold of 0.5, so no band is left
    // between the two.
    const float edge = style.outline_color.a > 0.0f ? TextAtlas::outline_edge(style.outline_width) : 0.5f;
    char32_t previous = 0;
    for (size_t at = 0; at < line.size();) {
        const char32_t c = next_code_point(line, at);
        // Kerning belongs to the pair, so it moves the pen before the second glyph is placed; the
        // first glyph of a line has none.
        pen.x += previous != 0 ? atlas.kerning(previous, c) * k : 0.0f;
        previous = c;
        const Glyph& glyph = atlas.glyph(c);
        if (glyph.has_bitmap) {
            QuadInstance quad;
            quad.rect[0] = pen.x + glyph.offset.x * k;
            quad.rect[1] = pen.y + glyph.offset.y * k;
            quad.rect[2] = quad.rect[0] + glyph.size.x * k;
            quad.rect[3] = quad.rect[1] + glyph.size.y * k;
            quad.uv[0] = glyph.uv_min.x;
            quad.uv[1] = glyph.uv_min.y;
            quad.uv[2] = glyph.uv_max.x;
            quad.uv[3] = glyph.uv_max.y;
            quad.color[0] = style.color.r;
            quad.color[1] = style.color.g;
            quad.color[2] = style.color.b;
            quad.color[3] = style.color.a;
            quad.outline[0] = style.outline_color.r;
            quad.outline[1] = style.outline_color.g;
            quad.outline[2] = style.outline_color.b;
            quad.outline[3] = style.outline_color.a;
            quad.params[0] = QUAD_GLYPH;
            quad.params[2] = edge;
            quad.params[3] = style.depth;
            quads.add(quad);
        }
        pen.x += glyph.advance * k;
    }
}

} // namespace

Rect append_text(QuadBatch& quads, TextAtlas& atlas, const std::vector<std::string>& lines, const Rect& box,
                 const TextStyle& style) {
    // Written as a negated comparison so that a NaN height is refused as well; the result is an
    // empty rect at the box's centre.
    if (!(style.line_height > 0.5f)) {
        return {box.centre(), box.centre()};
    }
    const float top = block_top(style.line_height * float(lines.size()), box, style.vertical);
    const float ascent = atlas.ascent_fraction() * style.line_height;
    // Starts with no width at the box's centre but the block's full height, which is what remains
    // when no line has any width.
    Rect extent{{box.centre().x, top - style.line_height * float(lines.size())}, {box.centre().x, top}};
    bool any_width = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = atlas.line_width(lines[i], style.line_height);
        // The pen sits on the baseline. With top 100, line height 20 and ascent 16, the first two
        // baselines are at 84 and 64.
        const Vec2 pen{line_start(width, box, style.horizontal), top - style.line_height * float(i) - ascent};
        append_line(quads, atlas, lines[i], pen, style);
        if (width > 0.0f) {
            // The first line with a width replaces the starting value instead of joining it;
            // otherwise left-aligned text would report an extent stretched to the box's centre.
            extent.min.x = any_width ? std::min(extent.min.x, pen.x) : pen.x;
            extent.max.x = any_width ? std::max(extent.max.x, pen.x + width) : pen.x + width;
            any_width = true;
        }
    }
    return extent;
}

} // namespace engine::client_internal
