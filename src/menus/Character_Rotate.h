#pragma once
// Turning the main page's character by dragging. A touch that begins on the character stores the
// pointer; every frame of the drag, a pointer right of where it began turns the model clockwise seen
// from above (by −y × `Rotation_Speed` degrees, y the pointer's height in pixels), left of it the other
// way; level with it keeps the last direction. Letting go turns the model back to its rotation at
// creation over 1 second. The touches reach it through a `Character_Drag_Area` on the interface.

#include "platform/base/Math.h"
#include "platform/core/Object.h"

#include <string>

class Character_Rotate : public engine::ComponentBase<Character_Rotate> {
  public:
    ENGINE_COMPONENT(Character_Rotate)

    float Rotation_Speed = 0.01f; ///< degrees per pixel of pointer height per frame of dragging
    engine::Vec3 mouseDownPos;
    std::string Swipe_Direction; ///< "left", "right" or empty
    engine::Vec3 original_Rot;   ///< Euler degrees at creation
    int sib_Index = 0;

    void awake() override;

    /// A touch began on the model at POINTER (screen pixels).
    void OnMouseDown(engine::Vec2 pointer);
    /// One frame of the drag, the pointer at POINTER.
    void OnMouseDrag(engine::Vec2 pointer);
    /// The touch ended: back to the rotation at creation.
    void OnMouseUp();
};
