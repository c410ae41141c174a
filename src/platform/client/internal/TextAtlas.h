#pragma once
// The glyph atlas: the font's glyphs (the game ships DejaVu Sans) baked once as signed distance fields
// into one texture, so text of every size (interface and world labels) and its outline come from the
// same glyphs.
//
// `create` takes the font's bytes (the atlas keeps its own copy) and bakes the printable ASCII range
// and the Turkish letters (İ ı Ş ş Ğ ğ Ç ç Ö ö Ü ü); any other code point is baked the first time it
// is asked for, while room lasts (then one warning and it is drawn as '?'). Text is UTF-8:
// `next_code_point` decodes it, turning malformed bytes into U+FFFD. Metrics are in pixels at
// BAKE_PIXEL_HEIGHT; scale them by (line height ÷ BAKE_PIXEL_HEIGHT). Baking needs no GL; `upload`
// (with a current context) sends the pixels baked since the last upload to the texture. One atlas per
// client; main thread only.

#include "platform/base/Math.h"
#include "platform/client/ClientResult.h"

#include <GLES3/gl3.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::client_internal {

/// The next code point of TEXT from POSITION (advanced past it); U+FFFD for malformed bytes.
char32_t next_code_point(std::string_view text, size_t& position);

/// Where one glyph sits in the atlas and how it is placed on a line, in pixels at the bake height.
struct Glyph {
    bool has_bitmap = false; ///< false for blanks (space)
    Vec2 uv_min;             ///< atlas texture coordinates of the bitmap's bottom-left
    Vec2 uv_max;             ///< and top-right
    Vec2 offset;             ///< bitmap's bottom-left from the pen on the baseline (y up)
    Vec2 size;               ///< bitmap size
    float advance = 0.0f;    ///< pen movement after the glyph
};

class TextAtlas {
  public:
    static constexpr int BAKE_PIXEL_HEIGHT = 40; ///< line height the glyphs are baked at
    static constexpr int PADDING = 8;            ///< distance-field reach around each glyph, pixels
    static constexpr int ATLAS_SIZE = 1024;      ///< the square texture's side

    TextAtlas();
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    /// Keeps a copy of FONT (a TrueType file's bytes) and bakes the common glyphs; a FONT failure when
    /// FONT is empty or not a font stb can read.
    [[nodiscard]] ClientResult create(std::string_view font);
    /// The glyph for CODE_POINT, baked now if needed; '?' when the font lacks it or the atlas is full.
    const Glyph& glyph(char32_t code_point);
    /// True when the font itself has a shape for CODE_POINT.
    [[nodiscard]] bool font_has(char32_t code_point) const;
    /// Extra advance between two code points (kerning), pixels at the bake height.
    [[nodiscard]] float kerning(char32_t left, char32_t right) const;
    /// Width of one line of UTF-8 TEXT at LINE_HEIGHT pixels.
    float line_width(std::string_view text, float line_height);
    /// Distance from a line's top to its baseline, as a fraction of the line height.
    [[nodiscard]] float ascent_fraction() const { return m_ascent / float(BAKE_PIXEL_HEIGHT); }
    /// The outline edge in distance-field units for an outline of WIDTH_FRACTION of the line height.
    [[nodiscard]] static float outline_edge(float width_fraction);

    /// Sends newly baked pixels to the GL texture (made on first call). Needs a current context.
    void upload();
    /// The GL texture (0 before the first upload).
    [[nodiscard]] GLuint texture() const { return m_texture; }
    /// The baked distance field, ATLAS_SIZE² bytes, row 0 at the bottom (as GL reads it).
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return m_pixels; }
    /// Glyphs baked so far.
    [[nodiscard]] size_t glyph_count() const { return m_glyphs.size(); }

  private:
    struct Font;
    /// A glyph's distance field as stb made it (owned: freed by `store`), before it has a place.
    struct Rendered {
        bool present = false; ///< the font has the glyph
        int advance = 0;
        unsigned char* field = nullptr;
        int width = 0, height = 0, x_offset = 0, y_offset = 0;
    };
    bool bake(char32_t code_point);
    /// Bakes the printable ASCII range, the Turkish letters and the replacement mark (at `create`).
    void bake_common_glyphs();
    /// Renders CODE_POINT's field; reads the font only, so several threads may render at once.
    [[nodiscard]] Rendered render(char32_t code_point) const;
    /// Places RENDERED in the atlas and frees its field; false when the font lacks it or the atlas is full.
    bool store(char32_t code_point, Rendered rendered);
    bool place(int width, int height, int& x, int& y);

    std::unique_ptr<Font> m_font;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::vector<uint8_t> m_pixels;
    float m_scale = 0.0f;
    float m_ascent = 0.0f;
    int m_shelf_x = 0;
    int m_shelf_y = 0;
    int m_shelf_height = 0;
    bool m_dirty = false;
    bool m_warned_full = false;
    GLuint m_texture = 0;
};

} // namespace engine::client_internal
