#pragma once
// What the program's command line asks for (README.md lists the options): a run of the game with its
// Launch_Options, or an exit at once. Every value is checked here, and a refusal says on standard error
// why and what the option takes; --help prints the usage. The prefs command runs here too, since it is
// over when the command line is read. The page reads its query string into the same arguments
// (web/kalabalik.js), so a page and the desktop take one set of options by one set of rules.

#include "app/Launch_Options.h"

#include <filesystem>
#include <optional>

struct Command_Line {
    std::optional<int> exit_code; ///< set: exit with it now (0 after --help or the prefs command, 2 bad usage)
    Launch_Options options;       ///< the run asked for, when there is no exit code
};

/// Reads ARGC/ARGV (the program's name first); ASSET_FOLDER is the assets' folder unless --asset-dir says.
[[nodiscard]] Command_Line read_command_line(int argc, char** argv, const std::filesystem::path& asset_folder);
