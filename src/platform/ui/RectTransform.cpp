/*
 * Works out interface rectangles from the parent's size and pivot, and keeps each object's local x
 * and y in step with its anchors. Sizes are computed on demand by climbing the parents, whereas
 * positions are written by a layout pass and read back through the world pose. A screen rectangle
 * is therefore only as fresh as the last pass over the node and its ancestors.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

constexpr Vec2 blend(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

ParentSpace parent_space(const Object& object) {
    return object.parent() != nullptr ? space_of(*object.parent()) : ParentSpace{.size = {}, .pivot = {0.5f, 0.5f}};
}

} // namespace

ParentSpace space_of(const Object& object) {
    // A canvas wins over a RectTransform on the same object, so children are laid out in the
    // canvas's size.
    if (const auto* canvas = object.get_component<Canvas>()) {
        return {.size = canvas->size(), .pivot = {0.5f, 0.5f}};
    }
    if (const auto* rect = object.get_component<RectTransform>()) {
        return {.size = rect->rect_size(), .pivot = rect->pivot};
    }
    return {.size = {}, .pivot = {0.5f, 0.5f}};
}

// Recurses through space_of into the parent's own rect_size, until a canvas, a plain node or the
// root ends the climb.
Vec2 RectTransform::rect_size() const {
    return rect_size_in(parent_space(object()));
}

Vec2 RectTransform::rect_size_in(const ParentSpace& space) const {
    // In a parent 1000 wide, anchors 0.1 and 0.9 with a size_delta of -20 give 800 - 20 = 780.
    return scale(space.size, anchor_max - anchor_min) + size_delta;
}

Rect RectTransform::local_rect() const {
    const Vec2 size = rect_size();
    // A width of 200 with pivot 0.25 runs from -50 to 150.
    const Vec2 min = scale(size, pivot) * -1.0f;
    return {.min = min, .max = min + size};
}

void RectTransform::apply_layout() {
    if (object().get_component<Canvas>() != nullptr) {
        return; // the canvas places itself
    }
    apply_layout_in(parent_space(object()));
}

namespace {

bool same(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

void RectTransform::apply_layout_in(const ParentSpace& space) {
    Object& node = object();
    const Vec3 placed = node.local_position();
    const Vec2 local{placed.x, placed.y};
    // size_delta is not compared because it never moves the pivot; children notice a new size
    // through their own space_size.
    if (m_laid_out && same(local, m_written) && same(space.size, m_from.space_size) &&
        same(space.pivot, m_from.space_pivot) && same(anchor_min, m_from.anchor_min) &&
        same(anchor_max, m_from.anchor_max) && same(pivot, m_from.pivot) &&
        same(anchored_position, m_from.anchored_position)) {
        return; // nothing it reads changed: it would write what is there
    }
    // Measured from the parent's pivot, which is the origin of local positions: with a parent 1000
    // wide, pivot 0.5 and both anchors at 1, the reference x is 500.
    const Vec2 reference = scale(space.size, blend(anchor_min, anchor_max, pivot) - space.pivot);
    // Must come before m_written is replaced. If the last pass wrote x 500 and a tween moved the
    // object to 520, anchored x grows by 20. On the first pass there is nothing to compare with,
    // so the object's earlier x and y are overwritten.
    if (m_laid_out && !(local == m_written)) {
        anchored_position = anchored_position + (local - m_written); // moved from outside since the last pass
    }
    m_written = reference + anchored_position;
    node.set_local_position({m_written.x, m_written.y, placed.z});
    m_laid_out = true;
    m_from = {space.size, space.pivot, anchor_min, anchor_max, pivot, anchored_position};
}

Rect RectTransform::screen_rect() {
    std::vector<RectTransform*> chain;
    bool under_canvas = false;
    for (Object* node = &object(); node != nullptr && !under_canvas; node = node->parent()) {
        if (auto* canvas = node->get_component<Canvas>()) {
            canvas->update_layout(); // the canvas's pass lays out the whole chain too
            under_canvas = true;
        } else if (auto* rect = node->get_component<RectTransform>()) {
            chain.push_back(rect);
        }
    }
    // With no canvas above, the chain is laid out here from the outermost node down to this one.
    if (!under_canvas) {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            (*it)->apply_layout();
        }
    }
    return laid_out_screen_rect();
}

Rect RectTransform::laid_out_screen_rect() const {
    const Pose pose = object().world_pose();
    const Rect local = local_rect();
    const Vec2 origin{pose.position.x, pose.position.y};
    const Vec2 world_scale{pose.scale.x, pose.scale.y};
    // Local edges are scaled about the pivot's world position: -50 to 150 at origin 300 and scale
    // 2 becomes 200 to 600.
    return {.min = origin + scale(local.min, world_scale), .max = origin + scale(local.max, world_scale)};
}

void screen_rects(std::span<RectTransform* const> rects, std::vector<Rect>& out) {
    out.clear();
    std::vector<const Canvas*> laid_out; // a second pass over a canvas, with nothing written since, changes nothing
    for (RectTransform* rect : rects) {
        const Canvas* canvas = rect->object().get_component_in_parent<Canvas>();
        // A rect with no canvas above is never matched, so each such rect runs its own pass.
        if (canvas != nullptr && std::find(laid_out.begin(), laid_out.end(), canvas) != laid_out.end()) {
            out.push_back(rect->laid_out_screen_rect());
            continue;
        }
        out.push_back(rect->screen_rect());
        if (canvas != nullptr) {
            laid_out.push_back(canvas);
        }
    }
}

// Sets only the inputs; the object moves at the next pass. The pivot can keep its value, since the
// reference point shifts with it and the rectangle still fills the parent.
void RectTransform::stretch_to_parent() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    anchored_position = {};
    size_delta = {};
}

} // namespace engine
