#pragma once
// Builds the round's clock, popup container, crowd and win popups and coin bar onto the scene's canvas.
// The clock is held back with the countdown's other objects, so it starts when the round is released.

#include "platform/core/World.h"

struct In_Game_Data_Class;

/// Needs the scene's "Canvas"; hands the clock to the scene's Count_Down when there is one (else it runs now).
void Build_Round_Interface(engine::World& world, In_Game_Data_Class& round);
