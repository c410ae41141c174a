/*
 * Recomputes the canvas's scaling choice at awake and again every frame, so a resized window is
 * picked up by the next update.
 */
#include "menus/Canvas_Fit.h"

#include "platform/ui/Canvas.h"

void Canvas_Fit::awake() {
    Fit();
}

void Canvas_Fit::update() {
    Fit();
}

void Canvas_Fit::Fit() {
    auto* canvas = object().get_component<engine::Canvas>();
    if (canvas == nullptr || canvas->screen_size.y <= 0.0f || canvas->reference_size.y <= 0.0f) {
        return;
    }
    const engine::Vec2 safe = canvas->safe_rect().size(); // the shape the interface really has
    const float screen_shape = safe.x / safe.y;
    const float reference_shape = canvas->reference_size.x / canvas->reference_size.y;
    // With a 1080 by 1920 reference (0.5625), a 1920 by 1080 area (1.78) gives 1.
    canvas->match_width_or_height = screen_shape > reference_shape ? 1.0f : 0.0f;
    canvas->min_line_mm = READABLE_LINE_MM;
}
