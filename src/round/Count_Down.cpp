#include "round/Count_Down.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"

void Count_Down::awake() { invoke("Delay_Start", 0.25); }

void Count_Down::Delay_Start() {
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySound(GameSound::Count_Down, nullptr);
    }
}

void Count_Down::Start_State() {
    object().set_active(false);
    for (auto& rival : Enemies) {
        if (engine::Object* released = rival.get()) {
            released->set_active(true);
        }
    }
    for (auto& held_back : SceneObjects) {
        if (engine::Object* released = held_back.get()) {
            released->set_active(true);
        }
    }
}
