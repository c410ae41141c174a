/*
 * Turns pointer events into calls on one rotating model: a press picks the model, moves only store
 * the position, and update repeats the drag call until release. The model stays the same for the
 * whole hold, even if the group switches to another one meanwhile.
 */
#include "menus/Character_Drag_Area.h"

#include "menus/Character_Group.h"
#include "menus/Character_Rotate.h"

void Character_Drag_Area::update() {
    if (!m_held) {
        return;
    }
    if (Character_Rotate* rotate = m_rotate.get()) {
        rotate->OnMouseDrag(m_pointer);
    }
}

// Ends a hold that is still open, so the model gets its release and turns back.
void Character_Drag_Area::on_disable() {
    if (m_held) {
        on_pointer_up({});
    }
}

void Character_Drag_Area::on_pointer_down(const engine::PointerEvent& event) {
    const Character_Group* group = character_Group.get();
    engine::Object* model = group != nullptr ? group->Shown_Model() : nullptr;
    m_rotate = model != nullptr ? model->get_component<Character_Rotate>() : nullptr;
    m_pointer = event.position;
    m_held = true;
    if (Character_Rotate* rotate = m_rotate.get()) {
        rotate->OnMouseDown(event.position);
    }
}

void Character_Drag_Area::on_drag(const engine::PointerEvent& event) {
    m_pointer = event.position;
}

void Character_Drag_Area::on_pointer_up(const engine::PointerEvent& /*event*/) {
    m_held = false;
    if (Character_Rotate* rotate = m_rotate.get()) {
        rotate->OnMouseUp();
    }
    m_rotate = nullptr;
}
