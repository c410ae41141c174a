/*
 * Waking queues the beep by name a quarter second ahead; Start_State later hides the countdown
 * itself and activates the rivals and scene objects.
 */
#include "round/Count_Down.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "round/Object_Lists.h"

void Count_Down::awake() {
    invoke("Delay_Start", 0.25);
}

void Count_Down::Delay_Start() {
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySound(GameSound::Count_Down, nullptr);
    }
}

void Count_Down::Start_State() {
    object().set_active(false);
    Set_All_Active(Enemies, true);
    Set_All_Active(SceneObjects, true);
}
