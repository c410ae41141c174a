#pragma once
// One run of the game: the data folder, the log file, the stored settings, the data assets and the world,
// then the frame loop until the requested time has passed or the player quits.

#include "Launch_Options.h"

/// Runs the game as OPTIONS ask; returns the process exit code (2 for a bad asset or bad usage).
int run_game_session(const Launch_Options& options);
