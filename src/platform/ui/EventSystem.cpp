/*
 * Turns each frame's mouse and touch state into calls on the interface's pointer handlers. Layout
 * runs first so hit tests see current rectangles; every pointer then goes through press, drag and
 * release, and an entry in the held list carries its handler from the press to the release. Hit
 * testing walks canvases and nodes against the draw order, and the handler search climbs from the
 * hit node through its parents. Handlers and canvases are kept as Refs and tested again before
 * use, because a callback can disable or remove them.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>

namespace engine {

namespace {

// Takes null so that the result of get_component or Ref::get can be passed straight in.
bool usable(const Component* component) {
    return component != nullptr && !component->removed() && component->is_active_and_enabled();
}

/// The first enabled pointer handler on NODE, as a component.
Component* handler_on(const Object& node) {
    for (const auto& component : node.components()) {
        // PointerHandler is not a Component, so the cast goes across to the other base class. The
        // component is what gets returned, since the held list keeps a Ref<Component>; as_handler
        // casts it back. A disabled handler is skipped and the search goes on to the next
        // component.
        if (dynamic_cast<PointerHandler*>(component.get()) != nullptr && usable(component.get())) {
            return component.get();
        }
    }
    return nullptr;
}

bool catches_pointers(const Object& node) {
    // hit_test dereferences the RectTransform of each node that passes here, so a node without one
    // must be turned down first.
    if (node.get_component<RectTransform>() == nullptr) {
        return false;
    }
    const auto* image = node.get_component<Image>();
    const auto* label = node.get_component<TextLabel>();
    return (usable(image) && image->raycast_target) || (usable(label) && label->raycast_target) ||
           handler_on(node) != nullptr;
}

PointerHandler* as_handler(Component* component) {
    return dynamic_cast<PointerHandler*>(component);
}

} // namespace

EventSystem::EventSystem(World& world) : m_input(world.system<Input>()) {}

void EventSystem::add_canvas(Canvas& canvas) {
    // A canvas added twice keeps its first place in the list, which decides ties in canvases().
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end()) {
        m_canvases.emplace_back(&canvas);
    }
}

void EventSystem::remove_canvas(Canvas& canvas) {
    std::erase_if(m_canvases, [&canvas](const Ref<Canvas>& ref) { return ref.get() == &canvas || !ref; });
}

std::vector<Canvas*> EventSystem::canvases() const {
    std::vector<Canvas*> result;
    for (const Ref<Canvas>& ref : m_canvases) {
        if (Canvas* canvas = ref.get(); usable(canvas)) {
            result.push_back(canvas);
        }
    }
    // Stability keeps equal sort orders in the order they were added: A, B, C with orders 0, 1, 0
    // come out as A, C, B.
    std::stable_sort(result.begin(), result.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    return result;
}

void EventSystem::update_layout() {
    for (Canvas* canvas : canvases()) {
        canvas->update_layout();
    }
}

Object* EventSystem::hit_test(Vec2 position) const {
    const std::vector<Canvas*> order = canvases();
    // The tests only read: once a node's canvas has been laid out by screen_rect, another pass over it
    // would change nothing, so the nodes after it under that canvas take their rects as laid out.
    std::vector<const Canvas*> laid_out;
    const auto rect_of = [&laid_out](RectTransform& rect) {
        // Tracks the nearest canvas, not the one being walked: screen_rect stops its climb at the
        // nearest, so nodes under a nested canvas need a pass of that one.
        const Canvas* nearest = rect.object().get_component_in_parent<Canvas>();
        if (nearest != nullptr && std::find(laid_out.begin(), laid_out.end(), nearest) != laid_out.end()) {
            return rect.laid_out_screen_rect();
        }
        laid_out.push_back(nearest);
        return rect.screen_rect();
    };
    for (auto canvas = order.rbegin(); canvas != order.rend(); ++canvas) {
        const std::vector<Object*> nodes = (*canvas)->draw_order();
        // Backwards through the draw order, children come before their parent and later siblings
        // before earlier ones, so the first match is the one drawn on top.
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
            if (catches_pointers(**node) && rect_of(*(*node)->get_component<RectTransform>()).contains(position)) {
                return *node;
            }
        }
    }
    return nullptr;
}

Component* EventSystem::handler_at(Vec2 position) const {
    // The hit node is fixed before the climb, so an image that catches pointers but has no handler
    // on it or above it still blocks a button drawn beneath: the result is null, not the button.
    for (const Object* node = hit_test(position); node != nullptr; node = node->parent()) {
        if (Component* handler = handler_on(*node)) {
            return handler;
        }
    }
    return nullptr;
}

// ---- the frame

void EventSystem::run_phase(Phase phase) {
    if (phase == Phase::POINTERS) {
        update_layout();
        handle_pointers();
    }
}

void EventSystem::handle_pointers() {
    const Vec2 mouse = m_input.pointer_position();
    if (m_input.pointer_pressed()) {
        press(MOUSE_POINTER, mouse);
    } else if (m_input.pointer_held()) {
        drag(MOUSE_POINTER, mouse);
    }
    // Tested apart from the press, so a press and a release that fall in the same frame still make
    // a whole click.
    if (m_input.pointer_released()) {
        release(MOUSE_POINTER, mouse);
    }
    const std::vector<Touch> touches = m_input.touches(); // listeners may feed input
    for (const Touch& touch : touches) {
        switch (touch.phase) {
        case TouchPhase::BEGAN:
            press(touch.id, touch.position);
            break;
        case TouchPhase::MOVED:
            drag(touch.id, touch.position);
            break;
        case TouchPhase::ENDED:
            release(touch.id, touch.position);
            break;
        case TouchPhase::STATIONARY:
            break;
        }
    }
}

// The pointer returned goes stale as soon as m_held gains or loses an entry, so callers copy what
// they need before changing the list.
EventSystem::Held* EventSystem::held_by(int pointer) {
    auto found =
        std::find_if(m_held.begin(), m_held.end(), [pointer](const Held& held) { return held.pointer == pointer; });
    return found != m_held.end() ? &*found : nullptr;
}

void EventSystem::press(int pointer, Vec2 position) {
    if (held_by(pointer) != nullptr) {
        release(pointer, position); // a press without its release: finish the old one first
    }
    Component* handler = handler_at(position);
    PointerHandler* target = as_handler(handler);
    const bool accepted = target != nullptr && target->accepts_pointer();
    if (accepted && target->is_selectable()) {
        current_selected = &handler->object();
    } else {
        current_selected.reset();
    }
    // A refused press leaves no held entry, so later drags and the release of that pointer find
    // nothing and return early.
    if (!accepted) {
        return;
    }
    m_held.push_back({.pointer = pointer, .handler = handler, .press_position = position, .last_position = position});
    target->on_pointer_down({.pointer = pointer, .position = position, .press_position = position});
}

void EventSystem::drag(int pointer, Vec2 position) {
    Held* held = held_by(pointer);
    if (held == nullptr || position == held->last_position) {
        return;
    }
    // Updated before the call, and the held entry is not used after it, so on_drag may lead to
    // changes in m_held.
    held->last_position = position;
    if (Component* handler = held->handler.get(); usable(handler)) {
        as_handler(handler)->on_drag(
            {.pointer = pointer, .position = position, .press_position = held->press_position});
    }
}

void EventSystem::release(int pointer, Vec2 position) {
    Held* held = held_by(pointer);
    if (held == nullptr) {
        return;
    }
    // The handler and the press position are copied out because erasing the entry invalidates
    // held. The entry goes before any callback runs, so a handler that causes another release of
    // this pointer finds nothing to release twice.
    const Ref<Component> pressed = held->handler;
    const PointerEvent event{.pointer = pointer, .position = position, .press_position = held->press_position};
    std::erase_if(m_held, [pointer](const Held& entry) { return entry.pointer == pointer; });
    Component* handler = pressed.get();
    if (!usable(handler)) {
        return;
    }
    as_handler(handler)->on_pointer_up(event);
    // Read again because on_pointer_up may have removed the component.
    handler = pressed.get();
    // The hit test is repeated at the release position: sliding off a button gives it
    // on_pointer_up without a click, while moving from its label to another part of the same
    // button still clicks. Acceptance is asked again since on_pointer_up may have changed it.
    if (usable(handler) && handler_at(position) == handler && as_handler(handler)->accepts_pointer()) {
        as_handler(handler)->on_click(event);
    }
}

void EventSystem::on_scene_unloaded() {
    // Held handlers are dropped without on_pointer_up. Canvases that outlive the scene stay
    // registered; only emptied Refs are swept out below.
    m_held.clear();
    current_selected.reset();
    std::erase_if(m_canvases, [](const Ref<Canvas>& ref) { return !ref; });
}

} // namespace engine
