/*
 * Clears the stored kill count at creation, then re-reads it every late update, so the label
 * follows changes made elsewhere.
 */
#include "crowd/Kill.h"

#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

#include <string>

void Kill::awake() {
    state::Delete(world().settings(), state::Keys::Kill_Point);
}

void Kill::late_update() {
    Kill_Number = state::Get(world().settings(), state::Keys::Kill_Point);
    if (engine::TextLabel* label = Kill_Text.get()) {
        label->text = std::to_string(Kill_Number);
    }
}
