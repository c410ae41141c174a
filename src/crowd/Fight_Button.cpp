#include "crowd/Fight_Button.h"

#include "platform/core/World.h"

void Fight_Button::Click_It() {
    engine::Object* effect_template = Click_Effect.get();
    engine::Object* parent = object().parent();
    if (effect_template == nullptr || parent == nullptr) {
        return;
    }
    engine::Object& effect =
        world().instantiate(*effect_template, effect_template->position(), engine::Quat::identity(), parent);
    effect.set_position(engine::Vec3::zero());
    // First among its siblings, so it is drawn behind them.
    effect.set_sibling_index(0);
}
