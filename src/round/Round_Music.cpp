#include "round/Round_Music.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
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

bool Round_Music::Is_Playing() const {
    const engine::AudioSource* emitter = Music.get();
    return emitter != nullptr && emitter->is_playing();
}

// Only the finish flag counts: the round state also carries the standings' provisional result, "Fail"
// whenever a rival leads.
bool Round_Music::Round_Over() const {
    return state::Get(world().settings(), state::Keys::Finish_State) != 0;
}
