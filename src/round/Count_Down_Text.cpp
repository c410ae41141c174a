#include "round/Count_Down_Text.h"

#include "platform/animation/Animator.h"
#include "platform/ui/TextLabel.h"

#include <cmath>

void Count_Down_Text::late_update() {
    auto* animator = get_component<engine::Animator>();
    auto* label = get_component<engine::TextLabel>();
    if (animator == nullptr || label == nullptr) {
        return;
    }
    // The clip's last quarter says go; the three before it count down.
    const float played = std::fmin(animator->normalized_time(), 0.999f);
    const int quarter = static_cast<int>(played * 4.0f);
    label->text = quarter >= 3 ? "BAŞLA!" : std::to_string(3 - quarter);
}
