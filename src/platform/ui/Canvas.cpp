/*
 * Fits a canvas to its screen: it works out a scale factor and a size in canvas units, centres a
 * root canvas on the safe area and lays out the tree below. The sizing is cached and checked
 * against its inputs on each read, so those fields can be changed without telling the canvas.
 * Enabled canvases register with the event system, which also supplies the ordered list.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Top down, each node in the space its parent's pass worked out (as `space_of` would give it), so no
// node walks up its ancestors again.
void lay_out_children(const Object& parent, const ParentSpace& space) {
    for (Object* child : parent.children()) {
        // A node with neither a canvas nor a rect gives its children a space of zero size with a
        // centred pivot.
        ParentSpace own{.size = {}, .pivot = {0.5f, 0.5f}};
        if (const auto* canvas = child->get_component<Canvas>()) {
            own.size = canvas->size(); // a canvas inside keeps its place and lays out its own children
        } else if (auto* rect = child->get_component<RectTransform>()) {
            rect->apply_layout_in(space);
            own = {.size = rect->rect_size_in(space), .pivot = rect->pivot};
        }
        lay_out_children(*child, own);
    }
}

void collect_active(Object& node, std::vector<Object*>& out) {
    // An inactive node drops its whole subtree; otherwise a node is listed before its children,
    // and siblings keep their order.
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
    const bool finite =
        std::isfinite(cut.left) && std::isfinite(cut.top) && std::isfinite(cut.right) && std::isfinite(cut.bottom);
    // A 1000 by 2000 screen with 100 cut at the top and 50 at the bottom gives y from 50 to 1900.
    // Insets that are not finite or leave less than 1 either way are ignored.
    return finite && safe.width() >= 1.0f && safe.height() >= 1.0f ? safe : whole;
}

float Canvas::scale_factor() const {
    return sizing().scale_factor;
}

const Canvas::Sizing& Canvas::sizing() const {
    const SizingInputs now{reference_size.x,      reference_size.y,
                           screen_size.x,         screen_size.y,
                           safe_insets.left,      safe_insets.top,
                           safe_insets.right,     safe_insets.bottom,
                           match_width_or_height, object().parent() == nullptr ? 1.0f : 0.0f};
    // Comparing bytes lets a NaN input match itself and not force a new computation on every call.
    // It also means SizingInputs must have no padding.
    if (!m_sizing || std::memcmp(&now, &m_sizing->inputs, sizeof(now)) != 0) {
        const float factor = compute_scale_factor();
        const bool own_place = now.root != 0.0f && usable_sizes();
        const Vec2 own_size = own_place ? safe_rect().size() * (1.0f / factor) : reference_size;
        m_sizing = Sizing{now, factor, own_size};
    }
    return *m_sizing;
}

// Blends the two ratios as logarithms: a reference of 1000 by 1000 on a safe area of 2000 by 8000
// gives 1 and 3, and a match of 0.5 gives 2, so the factor is 4. It must not call scale_factor()
// or size(), which would come back here through sizing().
float Canvas::compute_scale_factor() const {
    if (!usable_sizes()) {
        return 1.0f;
    }
    const Vec2 safe = safe_rect().size();
    const float match = clamp(match_width_or_height, 0.0f, 1.0f);
    const float log_width = std::log2(safe.x / reference_size.x);
    const float log_height = std::log2(safe.y / reference_size.y);
    return std::exp2(lerp(log_width, log_height, match));
}

float Canvas::min_line_units() const {
    constexpr float MM_PER_INCH = 25.4f;
    if (!(pixels_per_inch > 0.0f) || !(min_line_mm > 0.0f) || !std::isfinite(pixels_per_inch * min_line_mm)) {
        return 0.0f;
    }
    // Millimetres become pixels, then canvas units: 2.54 mm at 200 pixels per inch is 20 pixels,
    // or 5 units at factor 4.
    return min_line_mm * pixels_per_inch / MM_PER_INCH / scale_factor();
}

Vec2 Canvas::size() const {
    return sizing().size;
}

void Canvas::update_layout() {
    Object& node = object();
    // A root canvas has its position, rotation and scale overwritten on every call; a nested one
    // keeps its own.
    if (node.parent() == nullptr) {
        const Vec2 centre = usable_sizes() ? safe_rect().centre() : reference_size * 0.5f;
        const float factor = scale_factor();
        node.set_local_position({centre.x, centre.y, 0.0f});
        node.set_local_rotation(Quat::identity());
        node.set_local_scale({factor, factor, 1.0f});
    }
    lay_out_children(node, {.size = size(), .pivot = {0.5f, 0.5f}});
}

std::vector<Object*> Canvas::draw_order() const {
    std::vector<Object*> order;
    collect_active(object(), order);
    return order;
}

void Canvas::on_enable() {
    world().system<EventSystem>().add_canvas(*this);
}

void Canvas::on_disable() {
    world().system<EventSystem>().remove_canvas(*this);
}

std::vector<Canvas*> canvases_in_order(World& world) {
    // Looks the system up without creating it, so a world without one yields an empty list.
    EventSystem* events = world.find_system<EventSystem>();
    return events != nullptr ? events->canvases() : std::vector<Canvas*>{};
}

} // namespace engine
