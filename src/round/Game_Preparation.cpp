#include "round/Game_Preparation.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/World.h"

void Game_Preparation::awake() {
    for (engine::Object* child : object().children()) {
        Characters.emplace_back(child);
    }
    if (shop_System_Class == nullptr) {
        return;
    }
    for (size_t i = 0; i < shop_System_Class->Shop_State.size() && i < Characters.size(); ++i) {
        engine::Object* character = Characters[i].get();
        if (character == nullptr) {
            continue;
        }
        if (shop_System_Class->Shop_State[i] == "Selected") {
            character->set_active(true);
            Character_Index = static_cast<int>(i);
            invoke("Delay_Play_Sound", 3.0);
        } else {
            character->set_active(false);
        }
    }
}

void Game_Preparation::Delay_Play_Sound() {
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySound(static_cast<GameSound>(static_cast<int>(GameSound::Zorvat_Theme) + Character_Index), nullptr);
    }
}
