/*
 * Moves the camera part of the way to its goal, then hands the same leader to Widen, which asks
 * Zoom_For for a cap and rate and adds to the field of view.
 */
#include "arena/Follow_the_Target.h"

#include "arena/Camera_Target.h"
#include "platform/core/World.h"

Follow_the_Target::Zoom_Step Follow_the_Target::Zoom_For(int crowd_size) {
    // Tested from the largest threshold down, so the first match wins: 80 followers fail 100, pass
    // 75 and get a cap of 80 at 20 degrees per second.
    if (crowd_size >= 100) {
        return {85.0f, 20.0f};
    }
    if (crowd_size >= 75) {
        return {80.0f, 20.0f};
    }
    if (crowd_size >= 50) {
        return {74.0f, 20.0f};
    }
    return {74.0f, 40.0f};
}

void Follow_the_Target::late_update() {
    const engine::Object* followed = target.get();
    if (followed == nullptr) {
        return;
    }
    const engine::Vec3 here = object().position();
    const engine::Vec3 wanted = followed->position() + offset;
    object().set_position(here + (wanted - here) * FOLLOW_SHARE);
    Widen(*followed);
}

void Follow_the_Target::Widen(const engine::Object& followed) {
    engine::Camera* camera = _camera.get();
    const Camera_Target* leader = followed.get_component<Camera_Target>();
    if (camera == nullptr || leader == nullptr) {
        return;
    }
    const Zoom_Step step = Zoom_For(leader->Followed_Crowd_Size());
    // Checked before the step, so the view may end one frame's step above its cap.
    if (camera->field_of_view <= step.cap) {
        camera->field_of_view += step.rate * world().time().delta;
    }
}
