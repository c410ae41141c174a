#pragma once
// Screen-edge markers pointing at the rivals: one marker per rival leader, on the right edge, or on the left
// edge when the rival is to the left of the screen's middle, at the rival's height on screen within
// [MARKER_LOWEST, MARKER_HIGHEST] canvas units of the middle and within the canvas (which already keeps out
// of the screen's safe area). A marker never covers the rectangles of `Keep_Clear` (the standings board) nor
// another marker: one that would is moved just above or just below, whichever is nearer. A marker's child "Arrow" (a
// text label) gets the arrow glyph pointing from the marker towards its rival, one of eight directions, and its child
// "Distance_Text" the rival's distance from the player's leader in whole metres ("53mt."). A marker is removed once its
// rival is gone. The markers are interface nodes under a full-canvas parent; their places are canvas units from its
// centre.

#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
class RectTransform;
} // namespace engine

class Distance_Cursor : public engine::ComponentBase<Distance_Cursor> {
  public:
    ENGINE_COMPONENT(Distance_Cursor)

    std::vector<engine::Ref<engine::Object>> Enemies;           ///< the rival leaders
    std::vector<engine::Ref<engine::Object>> Enemies_Cursors;   ///< one marker per rival, same order
    std::vector<engine::Ref<engine::RectTransform>> Keep_Clear; ///< interface rectangles no marker may cover
    engine::Ref<engine::Object> Player;                         ///< the player's leader, found by its tag when empty

    void late_update() override;
    /// Places CURSOR at ENEMY's height on screen, on the edge of ENEMY's side, and writes its arrow and distance.
    void Set_Point_Cursor(engine::Object& enemy, engine::Object& cursor);

    static constexpr float MARKER_EDGE = 450.0f;    ///< canvas units from the middle to either edge column
    static constexpr float MARKER_LOWEST = -600.0f; ///< canvas units below the middle
    static constexpr float MARKER_HIGHEST = 500.0f; ///< canvas units above the middle
    static constexpr float CLEARANCE = 12.0f;       ///< canvas units kept between a marker and what it avoids

    /// The arrow glyph for a direction on screen (x right, y up): one of → ↗ ↑ ↖ ← ↙ ↓ ↘.
    [[nodiscard]] static std::string Arrow_Towards(engine::Vec2 direction);

  private:
    /// Screen pixels per canvas unit and the pixel the markers' places are measured from.
    struct Canvas_Frame {
        float scale = 1.0f;
        engine::Vec2 origin;
        float half_height = 0.0f; ///< canvas units from the middle to the top (and bottom) edge
    };
    [[nodiscard]] Canvas_Frame Frame(const engine::Camera& camera) const;
    /// The height for a marker of BOX in column X that wants Y, clear of `Keep_Clear` and of the markers placed.
    [[nodiscard]] float Clear_Height(const Canvas_Frame& frame, engine::Vec2 box, float x, float y);
    void Write_Labels(engine::Object& cursor, engine::Vec2 direction, float metres) const;

    /// A height span taken in one column, canvas units.
    struct Blocked {
        float column;
        float low;
        float high;
    };
    std::vector<Blocked> m_placed;              ///< this frame's markers so far, so the next stacks beside them
    std::vector<engine::RectTransform*> m_kept; ///< scratch: the active rects of Keep_Clear
    std::vector<engine::Rect> m_kept_pixels;    ///< scratch: their screen rects
};
