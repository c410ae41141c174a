/*
 * Turns the name panel's confirm and a won round into calls on one FG, built in start; until then
 * CreateUser and UpdateUser do nothing.
 */
#include "online/FGLib.h"

#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

void FGLib::awake() {
    if (created) {
        return;
    }
    if (object().parent() == nullptr) {
        world().keep_across_scenes(object());
    }
    // Set even when the object has a parent and was not kept, so no later instance is kept
    // instead.
    created = true;
}

void FGLib::start() {
    if (!state::Has(world().settings(), state::Keys::username)) {
        if (engine::Object* panel = usernamePanel.get()) {
            panel->set_active(true);
        }
    }
    const std::string url = world().system<engine::OnlineServices>().database_url;
    fg = std::make_shared<FG>(*this, url, std::string(state::Keys::username.name),
                              std::string(state::Keys::Current_Point.name));
}

void FGLib::CreateUser() {
    if (!fg) {
        return;
    }
    const engine::TextLabel* label = usernameText.get();
    // A missing label passes an empty name. The name goes in before CreateUser runs.
    fg->CreateUserName(label != nullptr ? label->text : std::string(), 6);
    fg->CreateUser();
}

void FGLib::UpdateUser() {
    if (fg) {
        fg->SavePoint(-1);
    }
}
