#include "arena/Object_Rotations.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

void Object_Rotations::update() {
    engine::Tweens& tweens = world().system<engine::Tweens>();
    // No completion action: nothing answers the end of a turn, and the next frame asks for another.
    tweens.rotate_by(object(), 360.0f, engine::Vec3::up(), SPIN_SECONDS, {.ease = engine::Ease::LINEAR});
    tweens.move_by(object(), engine::Vec3{0.0f, BOB_HEIGHT, 0.0f}, BOB_SECONDS,
                   {.ease = engine::Ease::LINEAR, .loop = engine::TweenLoop::YOYO, .loops = -1});
}
