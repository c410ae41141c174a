#include "round/Round_Music.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "round/In_Game_Data_Class.h"
#include "state/Stored_Keys.h"

void Round_Music::Start_Music() {
    if (Is_Playing() || Round_Over()) {
        return;
    }
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        if (engine::AudioSource* emitter = sounds->PlaySound(GameSound::Round_Bg, nullptr)) {
            Music = engine::Ref<engine::AudioSource>(*emitter);
        }
    }
}

void Round_Music::update() {
    if (Round_Over()) {
        if (engine::AudioSource* emitter = Music.get()) {
            emitter->stop();
        }
        Music = {};
    }
}

bool Round_Music::Is_Playing() const {
    const engine::AudioSource* emitter = Music.get();
    return emitter != nullptr && emitter->is_playing();
}

bool Round_Music::Round_Over() const {
    if (state::Get(world().settings(), state::Keys::Finish_State) != 0) {
        return true;
    }
    return in_Game_Data_Class != nullptr && in_Game_Data_Class->Game_State == "Fail";
}
