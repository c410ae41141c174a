/*
 * Sets up the chosen character among this node's children. awake() collects them in child order,
 * which has to match the order of Shop_State, and the "Selected" entry fixes Character_Index.
 * Delay_Play_Sound later uses that index to choose the theme.
 */
#include "round/Game_Preparation.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/World.h"
#include "round/Round_Music.h"

void Game_Preparation::awake() {
    for (engine::Object* child : object().children()) {
        Characters.emplace_back(child);
    }
    if (shop_System_Class == nullptr) {
        return;
    }
    // The shorter list ends the loop, so children beyond the shop's entries keep their active
    // state.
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
    SoundManager* sounds = SoundManager::Try_Instance();
    if (sounds == nullptr) {
        return;
    }
    // The round's music loop takes over when the theme ends (at once when the theme cannot play).
    engine::Ref<Round_Music> music(object().get_component<Round_Music>());
    auto start_music = [music](GameSound) {
        if (Round_Music* round_music = music.get()) {
            round_music->Start_Music();
        }
    };
    // The theme is found by offset, so index 2 gives the value two after Zorvat_Theme; the enum's
    // themes must follow the children's order.
    const auto theme = static_cast<GameSound>(static_cast<int>(GameSound::Zorvat_Theme) + Character_Index);
    if (sounds->PlaySound(theme, start_music) == nullptr) {
        start_music(theme);
    }
}
