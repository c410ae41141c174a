/*
 * Reads the stored username at start only, so a name saved afterwards does not reach this label.
 */
#include "online/GOManager.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

void GOManager::start() {
    if (auto* label = get_component<engine::TextLabel>()) {
        label->text = state::Get(world().settings(), state::Keys::username);
    }
}
