#include "crowd/Distance_Cursor.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <algorithm>

void Distance_Cursor::late_update() {
    for (size_t i = 0; i < Enemies.size() && i < Enemies_Cursors.size(); ++i) {
        engine::Object* cursor = Enemies_Cursors[i].get();
        if (cursor == nullptr) {
            continue; // already removed
        }
        if (engine::Object* enemy = Enemies[i].get()) {
            Set_Point_Cursor(*enemy, *cursor);
        } else {
            world().remove(*cursor);
        }
    }
}

// Screen pixels are measured from the bottom-left corner; the marker's place is canvas units from the
// middle, so the pixel offset from the middle is scaled to the 1920-unit reference height first.
void Distance_Cursor::Set_Point_Cursor(engine::Object& enemy, engine::Object& cursor) {
    const engine::Camera* camera = engine::Camera::main(world());
    if (camera == nullptr) {
        return;
    }
    const engine::Screen screen = camera->screen();
    if (screen.height <= 0) {
        return;
    }
    const engine::Vec3 at = camera->world_to_screen(enemy.position());
    const float to_canvas = static_cast<float>(engine::Screen::REFERENCE_HEIGHT) / static_cast<float>(screen.height);
    const float x = at.x - 0.5f * static_cast<float>(screen.width);
    const float y = std::clamp((at.y - 0.5f * static_cast<float>(screen.height)) * to_canvas, MARKER_LOWEST, MARKER_HIGHEST);
    cursor.set_local_position({x < 0.0f ? -MARKER_EDGE : MARKER_EDGE, y, cursor.local_position().z});
}
