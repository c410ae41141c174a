/*
 * Starts up to two tweens of equal length, skipping the climb when rise is 0 and the scaling when
 * grow is 1.
 */
#include "round/Effect_Pop.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

void Effect_Pop::start() {
    engine::Tweens& tweens = world().system<engine::Tweens>();
    if (rise != 0.0f) {
        tweens.move(object(), object().position() + engine::Vec3{0, rise, 0}, seconds, {.ease = "OutSine"});
    }
    if (grow != 1.0f) {
        tweens.scale(object(), object().local_scale() * grow, seconds, {.ease = "OutQuart"});
    }
}
