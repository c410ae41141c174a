#pragma once
// The interface pass: draws every enabled canvas on top of the scene, in the canvases' draw order —
// images (plain, rounded, circles, rings), text, buttons and controls with their pressed and disabled
// looks, sliders, on/off switches and the joystick — all in one instanced draw.
//
// `paint` first lays out the canvases (EventSystem::update_layout, so this frame's tweens show), then
// walks each canvas depth first. An Image is tinted by a Selectable on the same object (Button, Slider,
// Toggle). Built-in picture names: "rounded" (rounded corners), "circle", "ring"; any other name is
// drawn as a plain rectangle with one warning per name. A slider gets a track (when it has no Image),
// a fill and a handle from its normalized value; a switch without an Image or checkmark is drawn as a
// pill with a knob; the joystick's background and handle, when they have no Image, as a ring and a
// knob. Needs the GL context current from create to destruction.
//
// What no one can see is left out, since the software rasteriser pays for every quad it fills: quads
// wholly off screen (pages parked beside the one shown) and quads under an opaque cover of the whole
// screen (sharp opaque rectangles as wide as the screen, such as a full-screen page's bands, that
// together leave no pixel row uncovered). With such a cover `covers_screen` is true and the scene below
// it need not be drawn either.

#include "platform/client/ClientResult.h"
#include "platform/client/DrawStats.h"
#include "platform/client/internal/QuadBatch.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine {
class World;
class Object;
class Image;
class Slider;
class Toggle;
class Selectable;
} // namespace engine

namespace engine::client_internal {

class TextAtlas;

class UiPainter {
  public:
    /// Compiles the interface shader (streamed by FENCES' frame, which must outlive this); a SHADER
    /// failure names the shader.
    [[nodiscard]] ClientResult create(const FrameFences& fences);
    /// Lays out WORLD's interface and makes the quads a SCREEN_WIDTH × SCREEN_HEIGHT target shows (no GL):
    /// what `submit` draws.
    void collect(World& world, TextAtlas& atlas, int screen_width, int screen_height);
    /// Draws the collected quads over a SCREEN_WIDTH × SCREEN_HEIGHT target; adds to STATS.
    void submit(TextAtlas& atlas, int screen_width, int screen_height, DrawStats& stats);
    /// `collect`, then `submit`.
    void paint(World& world, TextAtlas& atlas, int screen_width, int screen_height, DrawStats& stats);
    /// The quads collected last.
    [[nodiscard]] const QuadBatch& quads() const { return m_quads; }
    /// Quads the last paint drew.
    [[nodiscard]] size_t quad_count() const { return m_last_quads; }
    /// True when the quads collected last hide the whole screen under opaque ones (nothing below shows).
    [[nodiscard]] bool covers_screen() const { return m_covers_screen; }

  private:
    /// What every node of one canvas is painted with, worked out once per canvas.
    struct CanvasMeasures {
        float scale;    ///< screen pixels per canvas unit
        float min_line; ///< the shortest text line, canvas units (0: no floor)
    };
    /// A node's part in a joystick, when it has one.
    enum class JoystickPart { NONE, BACKGROUND, HANDLE };

    void paint_node(Object& node, const CanvasMeasures& canvas, TextAtlas& atlas);
    void paint_image(const Image& image, const Rect& rect, const Selectable* control, float canvas_scale);
    void paint_slider(const Slider& slider, const Rect& rect, bool has_image);
    void paint_toggle(const Toggle& toggle, const Rect& rect);
    void paint_joystick_part(JoystickPart part, const Rect& rect);
    void collect_joystick_parts(const std::vector<Object*>& nodes);
    [[nodiscard]] JoystickPart joystick_part(const Object& node) const;
    /// Drops the quads nobody sees on a WIDTH × HEIGHT screen; sets `m_covers_screen`.
    void drop_unseen(int width, int height);
    /// The index of the last quad that, with the quads after it, covers every pixel row opaquely; none: the count.
    [[nodiscard]] size_t screen_cover_start(int width, int height);

    QuadBatch m_quads;
    std::vector<const Object*> m_joystick_backgrounds;
    std::vector<const Object*> m_joystick_handles;
    std::set<std::string, std::less<>> m_warned_pictures;
    size_t m_last_quads = 0;
    bool m_covers_screen = false;
    std::vector<uint8_t> m_covered_rows; ///< scratch of `screen_cover_start`, one per pixel row
};

/// The screen rectangle (pixels) of RECT on NODE, from the layout already applied.
[[nodiscard]] Rect laid_out_rect(const Object& node, const RectTransform& rect);

} // namespace engine::client_internal
