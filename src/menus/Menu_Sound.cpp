/*
 * Forwards a sound request and drops it when no manager exists.
 */
#include "menus/Menu_Sound.h"

#include "audio/SoundManager.h"

void Menu_Sound(GameSound type) {
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySound(type);
    }
}
