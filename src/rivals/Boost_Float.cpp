/*
 * Starts two endless tweens that run side by side, a vertical bob that eases back and forth and a
 * full turn at even speed.
 */
#include "rivals/Boost_Float.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

void Boost_Float::start() {
    engine::Tweens& tweens = world().system<engine::Tweens>();
    tweens.move_by(object(), {0, bob, 0}, bob_seconds,
                   {.ease = engine::Ease::IN_OUT_SINE, .loop = engine::TweenLoop::YOYO, .loops = -1});
    tweens.rotate_by(object(), 360.0f, engine::Vec3::up(), turn_seconds, {.ease = engine::Ease::LINEAR, .loops = -1});
}
