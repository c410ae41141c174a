#pragma once
// Dresses a character object: its model of the character's build, with one shared material per garment,
// so a wardrobe colour change shows on every copy at once.

#include "platform/core/Object.h"
#include "scenes/Scene_Data.h"

/// Adds the model of LOOK to OBJECT (the look's garment materials are made once per world and shared).
void Dress_Character(engine::Object& object, const Character_Look& look);
