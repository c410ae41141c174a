#pragma once
// Screen-edge markers pointing at the rivals: one marker per rival leader, kept at the rival's height on
// screen (within [MARKER_LOWEST, MARKER_HIGHEST] canvas units of the middle) on the right edge, or on the
// left edge when the rival projects left of the screen's middle. A marker is removed once its rival is gone.
// The markers are interface nodes under a full-canvas parent; their places are canvas units from its centre.

#include "platform/core/Object.h"

#include <vector>

class Distance_Cursor : public engine::ComponentBase<Distance_Cursor> {
  public:
    ENGINE_COMPONENT(Distance_Cursor)

    std::vector<engine::Ref<engine::Object>> Enemies;         ///< the rival leaders
    std::vector<engine::Ref<engine::Object>> Enemies_Cursors; ///< one marker per rival, same order

    void late_update() override;
    /// Places CURSOR at ENEMY's height on screen, on the edge of ENEMY's side.
    void Set_Point_Cursor(engine::Object& enemy, engine::Object& cursor);

    static constexpr float MARKER_EDGE = 450.0f;    ///< canvas units from the middle to either edge column
    static constexpr float MARKER_LOWEST = -600.0f; ///< canvas units below the middle
    static constexpr float MARKER_HIGHEST = 500.0f; ///< canvas units above the middle
};
