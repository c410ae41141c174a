#include "round/Game_Data.h"

#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

#include <string>

void Game_Data::awake() { state::Delete(world().settings(), state::Keys::Death_State); }

void Game_Data::late_update() {
    if (engine::TextLabel* label = coin_Label.get()) {
        label->text = std::to_string(state::Get(world().settings(), state::Keys::Coin));
    }
}
