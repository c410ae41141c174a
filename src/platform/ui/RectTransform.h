#pragma once
// Rect nodes: where an interface element sits inside its parent's rectangle.
//
// A `RectTransform` sits on an object under a `Canvas` (Canvas.h). Its anchors are fractions of the
// parent's rectangle (0,0 bottom-left, 1,1 top-right); together they are a point, apart they stretch the
// element with its parent. `anchored_position` is the pivot's offset from the anchor reference point (the
// anchors blended by the pivot) and `size_delta` is the size, or with stretched anchors what is added
// to the stretched span. Units are canvas units (the 1080 × 1920 reference), y up.
// The object's own transform stays the truth for drawing and tweens: the layout pass (`apply_layout`,
// run for every canvas each frame by the event system and by `screen_rect`) writes local x and y from the
// anchored position, and first takes any move made to the object since the last pass (a tween, a
// set_position, a new parent) into the anchored position. So an element keeps its place relative to its
// anchors when the screen size changes, and moving the object moves the element.
// A pass lays out only what changed: each rect node keeps what its last pass read (its parent's space,
// its own anchors, pivot and anchored position, and where it left the object) and leaves the object
// untouched while all of that is the same, as the pass would have written the very same values. A
// change to a parent's size reaches its descendants through the space each is laid out in, so they
// move with it; the results are bit for bit those of laying out every node.
// Rotation is ignored for rectangles (the client may still draw it); scale is honoured.
// Every interface node should carry one; a node without it counts as a zero-size rectangle at its origin.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

#include <span>
#include <vector>

namespace engine {

/// An axis-aligned rectangle, MIN the bottom-left corner.
struct Rect {
    Vec2 min;
    Vec2 max;

    [[nodiscard]] float width() const { return max.x - min.x; }
    [[nodiscard]] float height() const { return max.y - min.y; }
    [[nodiscard]] Vec2 size() const { return max - min; }
    [[nodiscard]] Vec2 centre() const { return (min + max) * 0.5f; }
    /// True when POINT lies inside or on the edge.
    [[nodiscard]] bool contains(Vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

/// The size and pivot of the rectangle that OBJECT's children are laid out in.
struct ParentSpace {
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
};

class RectTransform : public ComponentBase<RectTransform> {
  public:
    ENGINE_COMPONENT(RectTransform)

    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 anchored_position;    ///< the pivot relative to the anchor reference point, canvas units
    Vec2 size_delta{100, 100}; ///< the size (anchors together) or what is added to the stretched span
    Vec2 pivot{0.5f, 0.5f};    ///< the point of the rectangle the position refers to, 0..1

    /// The rectangle's size in its own (unscaled) units, through the parents' sizes.
    [[nodiscard]] Vec2 rect_size() const;
    /// The same, with the parent's space given (SPACE as `space_of` gives it for the parent).
    [[nodiscard]] Vec2 rect_size_in(const ParentSpace& space) const;
    /// The rectangle around the pivot in its own units (the pivot at 0,0).
    [[nodiscard]] Rect local_rect() const;
    /// The rectangle on screen in pixels from the bottom-left corner; lays out the chain of parents first.
    [[nodiscard]] Rect screen_rect();
    /// The rectangle on screen as laid out now (no pass first): for callers that just ran one.
    [[nodiscard]] Rect laid_out_screen_rect() const;
    /// Stretches to fill the parent exactly (anchors 0..1, no offsets).
    void stretch_to_parent();
    /// Writes the object's local x, y from the anchored position (taking outside moves first). Idempotent.
    void apply_layout();
    /// The same, in SPACE, the parent's space as `space_of` gives it (a canvas's pass hands it down).
    void apply_layout_in(const ParentSpace& space);

  private:
    /// What the last pass read; while all of it is the same, a pass would write what is there already.
    struct LaidOutFrom {
        Vec2 space_size;
        Vec2 space_pivot;
        Vec2 anchor_min;
        Vec2 anchor_max;
        Vec2 pivot;
        Vec2 anchored_position;
    };
    Vec2 m_written; ///< the local x, y the last pass wrote
    bool m_laid_out = false;
    LaidOutFrom m_from;
};

/// The space of OBJECT's own rectangle (canvas, rect node, or a zero-size point for a plain node).
[[nodiscard]] ParentSpace space_of(const Object& object);

/// The screen rects of RECTS, in their order, as `screen_rect` gives them called one after another with
/// nothing written in between, but with one layout pass per canvas instead of one per rect.
void screen_rects(std::span<RectTransform* const> rects, std::vector<Rect>& out);

/// Component-wise product.
constexpr Vec2 scale(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

} // namespace engine
