#pragma once
// Words on the page around the game's canvas, for what the game cannot say through its own interface:
// a message that takes the canvas's place when the game cannot run (no WebGL 2), and a passing notice
// over the game (progress kept in memory only). Both are plain text (never markup) in the page's own
// elements (web/index.html); a page without them shows nothing and the game goes on.

#include <string_view>

namespace engine {

/// Replaces the canvas with TEXT (one or more lines) for good.
void show_page_message(std::string_view text);

/// Shows TEXT over the game for a few seconds (or until the player touches it).
void show_page_notice(std::string_view text);

} // namespace engine
