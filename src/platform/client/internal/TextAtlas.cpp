/*
 * Turns UTF-8 text into glyph records and a one-byte-per-pixel distance-field image, and hands
 * that image to GL as a texture. `create` sets up the font and the pixel buffer and bakes the
 * common glyphs; later `glyph` bakes a missing code point on demand. Each bake runs `render`,
 * which reads the font, and then `store`, which claims a spot through `place`, copies the field in
 * and marks the pixels dirty. `upload` has to follow the glyph lookups of a frame, or letters
 * baked in that frame are not yet in the texture.
 */
#include "platform/client/internal/TextAtlas.h"

#include "platform/base/Log.h"
#include "platform/base/StdCompat.h" // std::jthread

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <stb/stb_truetype.h>
#include <string>
#include <vector>

namespace engine::client_internal {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
// Lies in the ASCII range baked by `create`, so it has its place before the atlas can fill up.
constexpr char32_t FALLBACK = U'?';
/// Distance-field values: 128 on the edge, falling by 128 over PADDING pixels outside.
constexpr unsigned char ON_EDGE = 128;
// 128 / 8 gives 16 levels per pixel of distance.
constexpr float DISTANCE_SCALE = 128.0f / float(TextAtlas::PADDING);
// Counts the calling thread too, so at most three helpers are started.
constexpr unsigned MAX_BAKE_THREADS = 4;
constexpr char32_t TURKISH[] = {0x130, 0x131, 0x15E, 0x15F, 0x11E, 0x11F, 0xC7, 0xE7, 0xD6, 0xF6, 0xDC, 0xFC};

/// The length of a UTF-8 sequence from its lead byte (0: not a lead byte).
int sequence_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    return (lead & 0xF8) == 0xF0 ? 4 : 0;
}
} // namespace

// POSITION must be below the text's size. A malformed sequence advances by one byte, so the byte
// after a bad lead is tried as a lead itself and a valid letter there is not lost. Example: C3 A7
// gives 0x03, then (0x03 << 6) | 0x27 = 0xE7, and POSITION moves by two.
char32_t next_code_point(std::string_view text, size_t& position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    const int length = sequence_length(lead);
    if (length == 0 || position + size_t(length) > text.size()) {
        ++position;
        return REPLACEMENT;
    }
    if (length == 1) {
        ++position;
        return lead;
    }
    static constexpr unsigned char LEAD_MASK[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t value = lead & LEAD_MASK[length];
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + size_t(i)]);
        if ((next & 0xC0) != 0x80) {
            ++position;
            return REPLACEMENT;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Smallest value each length may encode, indexed by length. C0 80 decodes to 0, below 0x80, so
    // this overlong form becomes U+FFFD with both bytes consumed.
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    position += size_t(length);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < SMALLEST[length] || value > 0x10FFFF || surrogate ? REPLACEMENT : value;
}

// `info` points into `data`, so the bytes must not be reallocated or changed while `info` is in
// use. Empty `data` is the mark for "no font" that the lookups test before they touch `info`.
struct TextAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

TextAtlas::TextAtlas() : m_font(std::make_unique<Font>()) {}

// The texture is made by the first `upload`, so an atlas that never uploaded makes no GL call
// here; otherwise the context must be current.
TextAtlas::~TextAtlas() {
    if (m_texture != 0) {
        glDeleteTextures(1, &m_texture);
    }
}

ClientResult TextAtlas::create(std::string_view font) {
    m_font->data.assign(font.begin(), font.end());
    // stb trusts the offsets inside the file: a file too short for its own table directory is refused first.
    constexpr size_t TABLE_DIRECTORY_BYTES = 12;
    const int offset = font.size() < TABLE_DIRECTORY_BYTES ? -1 : stbtt_GetFontOffsetForIndex(m_font->data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&m_font->info, m_font->data.data(), offset) == 0) {
        // Back to the "no font" state, so that later lookups do not use an `info` that failed to
        // initialise.
        m_font->data.clear();
        return {ClientFailure::FONT,
                font.empty() ? std::string("no font was given")
                             : "the font's " + std::to_string(font.size()) + " bytes are not a TrueType font"};
    }
    // Maps the font's ascent minus descent to 40 pixels; advances, kerning and the ascent are
    // multiplied by the same factor.
    m_scale = stbtt_ScaleForPixelHeight(&m_font->info, float(BAKE_PIXEL_HEIGHT));
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&m_font->info, &ascent, &descent, &gap);
    m_ascent = float(ascent) * m_scale;
    // Must precede baking, because `store` copies into this buffer. Zero reads as far outside a
    // shape.
    m_pixels.assign(size_t(ATLAS_SIZE) * ATLAS_SIZE, 0);
    bake_common_glyphs();
    return {};
}

bool TextAtlas::font_has(char32_t code_point) const {
    return !m_font->data.empty() && stbtt_FindGlyphIndex(&m_font->info, int(code_point)) != 0;
}

float TextAtlas::kerning(char32_t left, char32_t right) const {
    return m_font->data.empty() ? 0.0f
                                : float(stbtt_GetCodepointKernAdvance(&m_font->info, int(left), int(right))) * m_scale;
}

// Fills the atlas in shelves from row 0 up: glyphs go side by side until one no longer fits the
// width, then a new shelf starts above the tallest glyph of the last. The one-pixel gaps keep
// linear filtering from picking up a neighbour's edge.
bool TextAtlas::place(int width, int height, int& x, int& y) {
    if (m_shelf_x + width > ATLAS_SIZE) {
        m_shelf_x = 0;
        m_shelf_y += m_shelf_height + 1;
        m_shelf_height = 0;
    }
    if (width > ATLAS_SIZE || m_shelf_y + height > ATLAS_SIZE) {
        return false;
    }
    x = m_shelf_x;
    y = m_shelf_y;
    m_shelf_x += width + 1;
    m_shelf_height = std::max(m_shelf_height, height);
    return true;
}

bool TextAtlas::bake(char32_t code_point) {
    return store(code_point, render(code_point));
}

// The distance fields are the slow part of a launch's first drawn frame: a few threads render them side by
// side, and they are placed one after the other in the same order, so the atlas is the same as baked alone.
void TextAtlas::bake_common_glyphs() {
    std::vector<char32_t> code_points;
    for (char32_t c = 32; c < 127; ++c) {
        code_points.push_back(c);
    }
    code_points.insert(code_points.end(), std::begin(TURKISH), std::end(TURKISH));
    code_points.push_back(REPLACEMENT);
    std::vector<Rendered> rendered(code_points.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic counter gives each index to one thread, and each thread writes its own
        // elements of `rendered`, which is sized beforehand, so no lock is needed.
        for (size_t i = next++; i < rendered.size(); i = next++) {
            rendered[i] = render(code_points[i]);
        }
    };
    // With 8 hardware threads this gives 3 helpers; an unknown count, reported as 0, gives none
    // and the caller does all the work.
    const unsigned helpers = std::min(MAX_BAKE_THREADS, std::max(1u, std::thread::hardware_concurrency())) - 1;
    std::vector<std::jthread> threads;
    for (unsigned i = 0; i < helpers; ++i) {
        threads.emplace_back(work);
    }
    work();
    threads.clear(); // joins the helpers before their fields are placed
    for (size_t i = 0; i < code_points.size(); ++i) {
        store(code_points[i], rendered[i]);
    }
}

TextAtlas::Rendered TextAtlas::render(char32_t code_point) const {
    Rendered out;
    if (m_font->data.empty() || !font_has(code_point)) {
        return out;
    }
    out.present = true;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&m_font->info, int(code_point), &out.advance, &bearing);
    // stb returns null for a glyph without an outline, such as the space. `present` is already
    // true then, so `store` still records its advance.
    out.field = stbtt_GetCodepointSDF(&m_font->info, m_scale, int(code_point), PADDING, ON_EDGE, DISTANCE_SCALE,
                                      &out.width, &out.height, &out.x_offset, &out.y_offset);
    return out;
}

bool TextAtlas::store(char32_t code_point, Rendered rendered) {
    if (!rendered.present) {
        return false;
    }
    Glyph glyph;
    glyph.advance = float(rendered.advance) * m_scale;
    if (unsigned char* field = rendered.field) {
        const int width = rendered.width;
        const int height = rendered.height;
        int x = 0;
        int y = 0;
        if (!place(width, height, x, y)) {
            stbtt_FreeSDF(field, nullptr);
            return false;
        }
        // The field's rows run downwards; the atlas keeps GL's bottom-up order.
        for (int row = 0; row < height; ++row) {
            // Field row 0, the top, lands on atlas row y + height - 1.
            std::memcpy(&m_pixels[size_t(y + height - 1 - row) * ATLAS_SIZE + size_t(x)], field + row * width,
                        size_t(width));
        }
        stbtt_FreeSDF(field, nullptr);
        glyph.has_bitmap = true;
        glyph.uv_min = {float(x) / ATLAS_SIZE, float(y) / ATLAS_SIZE};
        glyph.uv_max = {float(x + width) / ATLAS_SIZE, float(y + height) / ATLAS_SIZE};
        glyph.size = {float(width), float(height)};
        // stb's y offset runs down from the baseline to the bitmap's top. An offset of -30 with
        // height 38 puts the bottom 8 pixels below the baseline, stored as -8.
        glyph.offset = {float(rendered.x_offset), -float(rendered.y_offset + height)};
        m_dirty = true;
    }
    m_glyphs.emplace(code_point, glyph);
    return true;
}

// The returned reference stays valid when later glyphs are baked, because an unordered_map does
// not move its elements when it grows.
const Glyph& TextAtlas::glyph(char32_t code_point) {
    if (auto found = m_glyphs.find(code_point); found != m_glyphs.end()) {
        return found->second;
    }
    if (bake(code_point)) {
        return m_glyphs.at(code_point);
    }
    // `bake` fails both for a glyph the font lacks and for a full atlas; a glyph the font does
    // have means the atlas is full.
    if (font_has(code_point) && !m_warned_full) {
        m_warned_full = true;
        log_item(LogItem::CLIENT_GLYPH_ATLAS_FULL, "the glyph atlas is full; further new letters are drawn as '?'");
    }
    // Zero advance and no bitmap, for when even '?' was not baked, as before `create`.
    static const Glyph NONE;
    auto fallback = m_glyphs.find(FALLBACK);
    return fallback != m_glyphs.end() ? fallback->second : NONE;
}

// Not const, since measuring may bake new glyphs. Sums advances and kerning at the bake height and
// scales once at the end: 200 pixels at height 40 become 100 at line height 20.
float TextAtlas::line_width(std::string_view text, float line_height) {
    float width = 0.0f;
    char32_t previous = 0;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = next_code_point(text, at);
        width += glyph(c).advance + (previous != 0 ? kerning(previous, c) : 0.0f);
        previous = c;
    }
    return width * line_height / float(BAKE_PIXEL_HEIGHT);
}

// Converts the width to bake pixels and steps that far down from the glyph edge at 0.5. A fraction
// of 0.1 is 4 pixels, so 0.5 - 4 * 16 / 255 is about 0.25. The cap at 90 % of PADDING, 7.2 pixels,
// keeps the edge above 0, where the field ends.
float TextAtlas::outline_edge(float width_fraction) {
    const float pixels = std::clamp(width_fraction, 0.0f, 1.0f) * float(BAKE_PIXEL_HEIGHT);
    const float reach = std::min(pixels, float(PADDING) * 0.9f);
    return 0.5f - reach * DISTANCE_SCALE / 255.0f;
}

void TextAtlas::upload() {
    if (m_pixels.empty()) {
        return;
    }
    const bool first = m_texture == 0;
    if (first) {
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // GL's default minifying filter expects mipmaps; without this setting the single-level
        // texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (!first && !m_dirty) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sends the whole buffer each time, not just the new glyphs. The value arrives in the red
    // channel, which the glyph shader reads.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE, m_pixels.data());
    m_dirty = false;
}

} // namespace engine::client_internal
