#pragma once
// Dresses a character object: its model of the character's build, with one shared material per garment,
// so a wardrobe colour change shows on every copy at once.

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "scenes/shared/Scene_Data.h"

/// The world's shared material of LOOK's garment PART ("shirt", "hat", "trousers", "shoes", "jacket",
/// "skin"), made in COLOUR when it is new; the wardrobe colours these (scenes/menu/Wardrobe_Records.h).
std::shared_ptr<engine::Material> Garment_Material(engine::World& world, const Character_Look& look, const char* part,
                                                   engine::Color colour);
/// Adds the model of LOOK to OBJECT (the look's garment materials are made once per world and shared).
void Dress_Character(engine::Object& object, const Character_Look& look);
