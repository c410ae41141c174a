/*
 * Resolves anchored rectangles into sizes, local positions and screen rectangles. Sizes are never
 * stored: rect_size asks the parent for its size, and so on upwards until a canvas or a node
 * without a rectangle ends the chain. Positions are written into the object by apply_layout, and
 * m_written keeps the last one so that a later move from outside can be recognised.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"

#include <vector>

namespace engine {

namespace {

constexpr Vec2 blend(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

ParentSpace parent_space(const Object& object) {
    return object.parent() != nullptr ? space_of(*object.parent()) : ParentSpace{.size = {}, .pivot = {0.5f, 0.5f}};
}

} // namespace

ParentSpace space_of(const Object& object) {
    if (const auto* canvas = object.get_component<Canvas>()) {
        return {.size = canvas->size(), .pivot = {0.5f, 0.5f}};
    }
    if (const auto* rect = object.get_component<RectTransform>()) {
        return {.size = rect->rect_size(), .pivot = rect->pivot};
    }
    return {.size = {}, .pivot = {0.5f, 0.5f}};
}

Vec2 RectTransform::rect_size() const {
    // With a parent 1080 wide, anchors 0 to 1 and a size_delta of -40 give 1040; with equal
    // anchors the product is zero and size_delta alone is the size.
    return scale(parent_space(object()).size, anchor_max - anchor_min) + size_delta;
}

Rect RectTransform::local_rect() const {
    const Vec2 size = rect_size();
    const Vec2 min = scale(size, pivot) * -1.0f;
    return {.min = min, .max = min + size};
}

void RectTransform::apply_layout() {
    Object& node = object();
    if (node.get_component<Canvas>() != nullptr) {
        return; // the canvas places itself
    }
    const ParentSpace space = parent_space(node);
    // Local positions count from the parent's pivot, hence the subtraction: in a parent 1000 wide
    // with pivot 0.5, anchors at 1 give a reference of 500.
    const Vec2 reference = scale(space.size, blend(anchor_min, anchor_max, pivot) - space.pivot);
    const Vec3 placed = node.local_position();
    const Vec2 local{placed.x, placed.y};
    // The first pass has nothing to compare with and simply overwrites x and y. Later, if 500 was
    // written and a tween left 520, anchored_position grows by 20 and the element stays at 520.
    if (m_laid_out && !(local == m_written)) {
        anchored_position = anchored_position + (local - m_written); // moved from outside since the last pass
    }
    m_written = reference + anchored_position;
    node.set_local_position({m_written.x, m_written.y, placed.z});
    m_laid_out = true;
}

Rect RectTransform::screen_rect() {
    std::vector<RectTransform*> chain;
    for (Object* node = &object(); node != nullptr; node = node->parent()) {
        if (auto* canvas = node->get_component<Canvas>()) {
            canvas->update_layout();
            break;
        }
        if (auto* rect = node->get_component<RectTransform>()) {
            chain.push_back(rect);
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->apply_layout();
    }
    // Read only after the passes above, which may have moved this object or its parents.
    const Pose pose = object().world_pose();
    const Rect local = local_rect();
    const Vec2 origin{pose.position.x, pose.position.y};
    const Vec2 world_scale{pose.scale.x, pose.scale.y};
    return {.min = origin + scale(local.min, world_scale), .max = origin + scale(local.max, world_scale)};
}

void RectTransform::stretch_to_parent() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    anchored_position = {};
    size_delta = {};
}

} // namespace engine
