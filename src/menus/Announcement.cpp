/*
 * Decides once, at start, from a stored flag whether to open the panel; the flag is set even when
 * the panel reference is empty.
 */
#include "menus/Announcement.h"

#include "platform/core/World.h"
#include "state/Stored_Keys.h"

void Announcement::start() {
    engine::Settings& stored = world().settings();
    if (state::Get(stored, state::Keys::Announcement_State) != 0) {
        return;
    }
    if (engine::Object* panel = announcementPanel.get()) {
        panel->set_active(true);
    }
    state::Set_Flag(stored, state::Keys::Announcement_State);
}
