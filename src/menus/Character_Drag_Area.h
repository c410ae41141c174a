#pragma once
// The touch area over the main page's character: it hands a press, every frame of the drag and the
// release to the `Character_Rotate` of the model the character group shows. Interface presses reach
// only the interface, so the 3D model is touched through this area.

#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

class Character_Group;
class Character_Rotate;

class Character_Drag_Area : public engine::ComponentBase<Character_Drag_Area>, public engine::PointerHandler {
  public:
    ENGINE_COMPONENT(Character_Drag_Area)

    engine::Ref<Character_Group> character_Group;

    void update() override;
    void on_disable() override;
    void on_pointer_down(const engine::PointerEvent& event) override;
    void on_drag(const engine::PointerEvent& event) override;
    void on_pointer_up(const engine::PointerEvent& event) override;

    /// True while a pointer holds the area.
    [[nodiscard]] bool Held() const { return m_held; }

  private:
    engine::Ref<Character_Rotate> m_rotate;
    engine::Vec2 m_pointer;
    bool m_held = false;
};
