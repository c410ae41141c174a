/*
 * Turns a model step by step while it is dragged and tweens it back on release. A press must come
 * before the drag, since it sets the point that left and right are measured from; awake stores the
 * rotation that the release returns to.
 */
#include "menus/Character_Rotate.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

void Character_Rotate::awake() {
    original_Rot = object().rotation().to_euler();
    sib_Index = static_cast<int>(object().sibling_index());
}

void Character_Rotate::OnMouseDown(engine::Vec2 pointer) {
    mouseDownPos = {pointer.x, pointer.y, 0.0f};
    // A turn back still running would undo the drag frame by frame.
    world().system<engine::Tweens>().kill(object());
}

void Character_Rotate::OnMouseDrag(engine::Vec2 pointer) {
    if (pointer.x > mouseDownPos.x) {
        engine::log_info("You dragged right!");
        Swipe_Direction = "right";
    } else if (pointer.x < mouseDownPos.x) {
        engine::log_info("You dragged left!");
        Swipe_Direction = "left";
    }
    // At height 500 and speed 0.01 each call turns the model 5 degrees; the sideways distance
    // decides only the direction.
    const float degrees = pointer.y * Rotation_Speed;
    float turn = 0.0f;
    if (Swipe_Direction == "right") {
        turn = -degrees;
    } else if (Swipe_Direction == "left") {
        turn = degrees;
    } else {
        // Reached while no sideways movement has set a direction yet; a later press keeps the last
        // one.
        return;
    }
    engine::Object& model = object();
    model.set_rotation(engine::Quat::angle_axis(turn, engine::Vec3::up()) * model.rotation());
}

void Character_Rotate::OnMouseUp() {
    world().system<engine::Tweens>().rotate_to(object(), original_Rot, 1.0f, {.ease = engine::Ease::OUT_EXPO});
}
