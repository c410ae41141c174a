#pragma once
// Builds the round's clock, popup container, crowd and win popups and coin bar onto the scene's canvas.
// The clock is held back with the countdown's other objects, so it starts when the round is released.

#include "platform/core/World.h"
#include "platform/render/Color.h"

#include <string>

struct In_Game_Data_Class;
struct Popup_Look;

/// A template of a round popup: its words in the popup letters, removing itself after SECONDS (so the
/// container frees up for the next one).
engine::Object& Make_Round_Popup(engine::World& world, engine::Object& holder, const std::string& name,
                                 const Popup_Look& look, float seconds);
/// A template of the plate placed at half scale behind a popup; it leaves with the popup.
engine::Object& Make_Round_Popup_Background(engine::World& world, engine::Object& holder, const std::string& name,
                                            engine::Color colour, float seconds);

/// Needs the scene's "Canvas"; hands the clock to the scene's Count_Down when there is one (else it runs now).
void Build_Round_Interface(engine::World& world, In_Game_Data_Class& round);
