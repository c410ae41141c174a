#pragma once
// The event system: turns the pointer and touches into presses, drags and clicks on the interface, and
// keeps the current selection (the element last pressed).
//
// One per world (`world.system<EventSystem>()`), made with the first enabled canvas; it makes the Input
// system first. Input applies the devices' queued events in each frame's input phase; then, in the
// frame's own pointer phase (Phase::POINTERS, after physics and before the updates, timed as
// `pointers_us`), this system lays out every canvas and dispatches the pointers: the mouse pointer
// (MOUSE_POINTER, held only when fed directly) and each touch, independently. Every device's mouse and
// fingers arrive here as touches, so a control cannot tell the client from the autopilot.
// A press hit-tests the interface: the topmost active element under the pointer that catches pointers
// (an image or label with raycast_target set, or a control itself) in draw order (Canvas.h), then the
// nearest enabled PointerHandler on it or its ancestors (Selectable.h). Pressing a selectable, interactable
// control makes it `current_selected` before its listeners can run; pressing anything else clears it.
// The selection stays after a click until the next press. A release over the same handler clicks it.
// Click listeners therefore run in the pointer phase, after the frame's contacts and before its updates.
// Between scenes the pointers are forgotten; a pressed control that is removed simply gets no release.

#include "platform/base/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/ui/Selectable.h"

#include <vector>

namespace engine {

class World;
class Object;
class Component;
class Canvas;
class Input;

class EventSystem : public System {
  public:
    explicit EventSystem(World& world);

    Ref<Object> current_selected; ///< the element last pressed (a button, switch or slider), or empty

    /// The topmost element under POSITION (screen pixels) that catches pointers, or null.
    [[nodiscard]] Object* hit_test(Vec2 position) const;
    /// The handler a press at POSITION goes to (enabled, on the hit element or an ancestor), or null.
    [[nodiscard]] Component* handler_at(Vec2 position) const;
    /// The enabled canvases in draw order (bottom first).
    [[nodiscard]] std::vector<Canvas*> canvases() const;
    /// Lays out every enabled canvas (the client calls it again before drawing, after the tweens).
    void update_layout();

    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);
    void run_phase(Phase phase) override;
    void on_scene_unloaded() override;

  private:
    /// What one pointer is holding.
    struct Held {
        int pointer = MOUSE_POINTER;
        Ref<Component> handler;
        Vec2 press_position;
        Vec2 last_position;
    };

    void handle_pointers();
    void press(int pointer, Vec2 position);
    void drag(int pointer, Vec2 position);
    void release(int pointer, Vec2 position);
    Held* held_by(int pointer);

    Input& m_input;
    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Held> m_held;
};

} // namespace engine
