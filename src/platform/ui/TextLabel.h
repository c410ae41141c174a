#pragma once
// Text labels for the interface and for the world (names and sizes above characters).
//
// A label under a canvas is laid out in its object's RectTransform; anywhere else it is a world-space
// label placed by its object's transform, which the client turns to face the camera. `text` is UTF-8
// (Turkish letters as they are); "<br>" (any case) and '\n' break lines, and `split_lines()` gives the
// lines the client draws. Colour, size in canvas units (world-space labels: world units per line),
// alignment and an outline are data for the client; this class draws nothing and measures nothing. The
// client writes back where it drew an interface label's text (`drawn_rect`), so layouts can be checked.
// Labels do not catch pointers unless `raycast_target` is set, so a label over a touch area (the
// joystick's) never blocks it; a label on a button passes presses to the button either way.

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/RectTransform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HorizontalAlignment { LEFT, CENTRE, RIGHT };
enum class VerticalAlignment { TOP, MIDDLE, BOTTOM };

class TextLabel : public ComponentBase<TextLabel> {
  public:
    ENGINE_COMPONENT(TextLabel)

    std::string text; ///< UTF-8; "<br>" breaks the line
    Color color = Color::white();
    float font_size = 36.0f; ///< line height, canvas or world units
    HorizontalAlignment horizontal_alignment = HorizontalAlignment::CENTRE;
    VerticalAlignment vertical_alignment = VerticalAlignment::MIDDLE;
    bool outline = false; ///< draw an outline around the glyphs
    Color outline_color = Color::black();
    float outline_width = 0.2f;  ///< fraction of the font size
    bool raycast_target = false; ///< catches pointers
    Rect drawn_rect;             ///< interface labels: the text's extent in screen pixels when the client last drew it
                                 ///< (lines' widths by the line height); empty until drawn, never read by the client

    /// The lines of `text`, split at every "<br>" (any case) and '\n'; at least one (maybe empty) line.
    [[nodiscard]] std::vector<std::string> split_lines() const { return split_text_lines(text); }
    /// True when the label lies under a canvas (drawn in the interface), false for world-space labels.
    [[nodiscard]] bool in_interface() const;

    /// Splits TEXT as split_lines does.
    [[nodiscard]] static std::vector<std::string> split_text_lines(std::string_view text);

    /// Enlists the label with the world's RenderSystem while it is active and enabled.
    void on_enable() override;
    void on_disable() override;

  private:
    size_t m_render_slot = SIZE_MAX;
};

} // namespace engine
