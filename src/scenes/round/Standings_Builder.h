#pragma once
// Builds the round's standings board on the scene's canvas: five rows under "Standings", the player's
// ("Player_1") first, each a backdrop with a name label (child 1) and a size label (child 2) kept by its
// Crowd_Size_Checker.

#include "platform/core/World.h"

#include <vector>

struct In_Game_Data_Class;

/// Needs the scene's "Canvas"; RIVALS are the four rival leaders in slot order (rows 1 to 4).
void Build_Standings(engine::World& world, In_Game_Data_Class& round, const std::vector<engine::Object*>& rivals);

/// The keeper of the leaders' world labels: every child of "Players" (the player's leaders) and RIVALS.
void Build_Crowd_Labels(engine::World& world, const std::vector<engine::Object*>& rivals);

/// The screen-edge markers of RIVALS on the scene's "Canvas", one per rival, kept by a Distance_Cursor.
void Build_Rival_Markers(engine::World& world, const std::vector<engine::Object*>& rivals);

/// The distance readout to one rival, held back with the countdown's objects so it finds a released rival.
void Build_Distance_Readout(engine::World& world);
