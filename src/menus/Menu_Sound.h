#pragma once
// The menus' one way to ask for a sound: the scene's sound manager, when it has one, plays TYPE with no
// position. Scenes without a manager (small tests) stay silent.

#include "audio/GameSound.h"

/// Requests TYPE from the scene's sound manager, if there is one.
void Menu_Sound(GameSound type);
