#pragma once
// One run of the game: the data folder, the log file, the stored settings, the data assets and the world,
// then the frame loop until the requested time has passed or the player quits.

#include "Launch_Options.h"

/// Runs the game as OPTIONS ask; returns the process exit code: 0 done, 2 a bad asset or bad usage, 1 a
/// screenshot or the report that could not be written, or stored changes that could not be written by the
/// end of the run (one line says so, the report is marked "unsaved"), 128 + N a run stopped by signal N
/// (the stored settings committed and the report marked "interrupted" first).
int run_game_session(const Launch_Options& options);
