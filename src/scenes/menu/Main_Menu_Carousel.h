#pragma once
// The character panel of the main menu: the carousel of ten cards on ten slots with its arrows, the
// centred character's name picture, and the state button with the shop actions behind it.

#include "scenes/menu/Main_Menu_Parts.h"

/// The panel (anchored one screen right of the main page), under PANELS.
engine::Object& Build_Character_Panel(Menu_Build& build, engine::Object& panels);
