/*
 * Derives a root canvas's scale, size and placement from the safe part of the screen, and walks
 * the object tree to lay out rects or list active objects. Unusable sizes fall back to scale 1 and
 * the reference size. Enabling and disabling a canvas registers it with the EventSystem, whose
 * list canvases_in_order() returns.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Applies a parent's rect before its children's, and passes through objects without a
// RectTransform so that rects below them are still laid out.
void lay_out_children(const Object& parent) {
    for (Object* child : parent.children()) {
        if (auto* rect = child->get_component<RectTransform>()) {
            rect->apply_layout();
        }
        lay_out_children(*child);
    }
}

void collect_active(Object& node, std::vector<Object*>& out) {
    if (!node.active_in_hierarchy()) {
        return;
    }
    out.push_back(&node);
    for (Object* child : node.children()) {
        collect_active(*child, out);
    }
}

} // namespace

bool Canvas::usable_sizes() const {
    return reference_size.x > 0 && reference_size.y > 0 && screen_size.x > 0 && screen_size.y > 0 &&
           std::isfinite(screen_size.x) && std::isfinite(screen_size.y);
}

Rect Canvas::safe_rect() const {
    const Rect whole{{0.0f, 0.0f}, screen_size};
    const SafeInsets& cut = safe_insets;
    const Rect safe{{cut.left, cut.bottom}, {screen_size.x - cut.right, screen_size.y - cut.top}};
    const bool finite = std::isfinite(cut.left) && std::isfinite(cut.top) && std::isfinite(cut.right) &&
                        std::isfinite(cut.bottom);
    return finite && safe.width() >= 1.0f && safe.height() >= 1.0f ? safe : whole;
}

float Canvas::scale_factor() const {
    if (!usable_sizes()) {
        return 1.0f;
    }
    const Vec2 safe = safe_rect().size();
    const float match = clamp(match_width_or_height, 0.0f, 1.0f);
    // Blending logarithms makes doubling and halving cancel out: width ratio 2 and height ratio
    // 0.5 at match 0.5 give log 0, so scale 1.
    const float log_width = std::log2(safe.x / reference_size.x);
    const float log_height = std::log2(safe.y / reference_size.y);
    return std::exp2(lerp(log_width, log_height, match));
}

float Canvas::min_line_units() const {
    constexpr float MM_PER_INCH = 25.4f;
    // The negated comparisons also turn NaN into no floor.
    if (!(pixels_per_inch > 0.0f) || !(min_line_mm > 0.0f) || !std::isfinite(pixels_per_inch * min_line_mm)) {
        return 0.0f;
    }
    // Millimetres become pixels, then canvas units: 2 mm at 254 pixels per inch is 20 pixels, or
    // 10 units at scale 2.
    return min_line_mm * pixels_per_inch / MM_PER_INCH / scale_factor();
}

Vec2 Canvas::size() const {
    if (object().parent() != nullptr || !usable_sizes()) {
        return reference_size;
    }
    return safe_rect().size() * (1.0f / scale_factor());
}

void Canvas::update_layout() {
    Object& node = object();
    if (node.parent() == nullptr) {
        const Vec2 centre = usable_sizes() ? safe_rect().centre() : reference_size * 0.5f;
        const float factor = scale_factor();
        node.set_local_position({centre.x, centre.y, 0.0f});
        node.set_local_rotation(Quat::identity());
        node.set_local_scale({factor, factor, 1.0f});
    }
    lay_out_children(node);
}

std::vector<Object*> Canvas::draw_order() const {
    std::vector<Object*> order;
    collect_active(object(), order);
    return order;
}

void Canvas::on_enable() { world().system<EventSystem>().add_canvas(*this); }

void Canvas::on_disable() { world().system<EventSystem>().remove_canvas(*this); }

std::vector<Canvas*> canvases_in_order(World& world) {
    EventSystem* events = world.find_system<EventSystem>();
    return events != nullptr ? events->canvases() : std::vector<Canvas*>{};
}

} // namespace engine
