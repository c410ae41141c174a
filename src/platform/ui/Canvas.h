#pragma once
// The canvas: the root of an interface, laid out on a reference size and scaled to the screen.
//
// Put a `Canvas` on a root object and build the interface under it from objects with `RectTransform`s.
// The client sets `screen_size` (pixels) when the window opens or changes; until then it is the
// reference size. The scale factor blends matching the width and the height: with
// m = `match_width_or_height`, scale = 2^((1 - m)·log2(screen.x / reference.x) + m·log2(screen.y / reference.y)),
// so m = 0 keeps the reference width across the screen (the default: a portrait phone keeps its
// columns, a taller phone gets more height), m = 1 keeps the height, 0.5 splits the difference.
// The canvas's own rectangle is screen / scale canvas units; `update_layout` puts the canvas object at
// the screen's centre with that scale, so world positions of interface objects are screen pixels.
// Safe area: `safe_insets` (pixels, set by the client: a notch, rounded corners, system bars) are cut
// from the screen's edges first; the scale, the canvas rectangle and its centre then come from what is
// left, so everything anchored to the canvas's edges stays clear of them. Insets that leave less than
// a pixel either way are ignored.
// Density: `pixels_per_inch` (set by the client from the display; 0 when unknown) and `min_line_mm` make
// a floor for the interface's text: on a screen small and dense enough that a label's authored size would
// come out shorter than `min_line_mm`, the label is drawn at that height instead (in its own box, so a
// layout check sees it); anything scaling the label (a popup growing in) scales the floor with it.
// Draw order: canvases by `sort_order` (then by when they were enabled), inside a canvas depth first,
// a parent before its children and later siblings on top (`draw_order`). Only root canvases are laid
// out on the screen; a canvas under another object keeps its transform and its reference size.

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

#include <optional>
#include <vector>

namespace engine {

/// Pixels cut from each edge of the screen, where the interface must not go.
struct SafeInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    constexpr bool operator==(const SafeInsets&) const = default;
};

class Canvas : public ComponentBase<Canvas> {
  public:
    ENGINE_COMPONENT(Canvas)

    static constexpr Vec2 DEFAULT_REFERENCE_SIZE{1080, 1920};

    Vec2 reference_size = DEFAULT_REFERENCE_SIZE; ///< the size the interface is authored for, canvas units
    Vec2 screen_size = DEFAULT_REFERENCE_SIZE;    ///< the screen in pixels (set by the client)
    SafeInsets safe_insets;                       ///< the screen's unsafe edges in pixels (set by the client)
    float match_width_or_height = 0.0f;           ///< 0 match the width, 1 the height, between: a blend
    int sort_order = 0;                           ///< higher draws later (on top) and is hit first
    float pixels_per_inch = 0.0f;                 ///< the screen's density (set by the client; 0: unknown)
    float min_line_mm = 0.0f;                     ///< the shortest line of text on the screen (0: no floor)

    /// Screen pixels per canvas unit (1 when the sizes are unusable).
    [[nodiscard]] float scale_factor() const;
    /// The shortest text line in canvas units that keeps `min_line_mm` on this screen (0: no floor).
    [[nodiscard]] float min_line_units() const;
    /// The part of the screen the interface may use, in pixels from the bottom-left corner.
    [[nodiscard]] Rect safe_rect() const;
    /// The canvas rectangle's size in canvas units.
    [[nodiscard]] Vec2 size() const;
    /// Places the canvas object on the screen and lays out every rect node under it (inactive ones too).
    void update_layout();
    /// The active objects under the canvas (itself first) in the order they are drawn.
    [[nodiscard]] std::vector<Object*> draw_order() const;

    void on_enable() override;
    void on_disable() override;

  private:
    /// Everything the scale factor and the canvas's size are made from, as plain floats (no padding), so
    /// they are worked out again only when one of them changed (the layout asks for them at every node).
    struct SizingInputs {
        float reference_x, reference_y, screen_x, screen_y;
        float inset_left, inset_top, inset_right, inset_bottom;
        float match;
        float root; ///< 1 for a canvas without a parent
    };
    struct Sizing {
        SizingInputs inputs;
        float scale_factor;
        Vec2 size;
    };
    [[nodiscard]] bool usable_sizes() const;
    [[nodiscard]] const Sizing& sizing() const;
    [[nodiscard]] float compute_scale_factor() const;

    mutable std::optional<Sizing> m_sizing;
};

/// The active canvases of WORLD in draw order (bottom first).
[[nodiscard]] std::vector<Canvas*> canvases_in_order(World& world);

} // namespace engine
