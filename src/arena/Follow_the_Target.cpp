#include "arena/Follow_the_Target.h"

#include "platform/core/World.h"

#include <cmath>

void Follow_the_Target::late_update() {
    engine::Object* followed = target.get();
    if (followed == nullptr) {
        return;
    }
    const engine::Vec3 wanted = followed->position() + offset;
    // Frame-rate independent easing: the same share of the gap closes per second at any frame time.
    const float blend = 1.0f - std::exp(-smooth_speed * world().time().delta);
    object().set_position(engine::lerp(object().position(), wanted, blend));
    object().look_at(followed->position() + engine::Vec3{0.0f, 1.0f, 0.0f});
}
