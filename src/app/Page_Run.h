#pragma once
// The game in a page: the game as the desktop runs it, on the browser's platform (platform/browser).
//
// The page passes its query string as the program's arguments (web/page.js: "?autoplay&seed=4" is
// "--autoplay --seed 4"), read by the desktop's own rules (Command_Line.h), and report lines go to the
// console, one line each. The data folder is filled from the page's storage before the run starts.
// What a page cannot do is refused with one line: drawing offscreen (a page draws on its canvas). An
// autopilot's run steps by the fixed step and its adverts load at once, so a seed plays the same round
// every time, as offscreen; and as offscreen it plays as fast as it can (several steps an animation frame,
// the last one drawn). The run's state lives as long as the page: its frames come after main has
// returned. Its exit code is left in Module.kalabalikExit.
//
// What a page lets a test read, and never change: the position of the player's leader
// (Module.ccall('kalabalik_leader_position', 'string') gives "[x,y,z]", or "null" when there is none).

/// Reads the page's arguments and starts its run; returns at once (the frames come after main has
/// returned), with 0, or the exit code of arguments the page refuses.
int run_in_page(int argc, char** argv);
