#pragma once
// `kalabalik prefs ...`: reads and edits the stored settings from the command line.
//
//   list                              every key, one a line: KEY<TAB>TYPE<TAB>VALUE (type int|float|string),
//                                     sorted by key; tab, newline and backslash in keys and strings are
//                                     written as \t, \n and \\ so that each entry stays on one line
//   get KEY                           the value as stored; for an absent key the absent value of its type
//                                     when the game knows the key (0, 0 or an empty line), else nothing on
//                                     OUT, "prefs: no key named 'KEY'" on ERR and exit 1
//   set KEY int|float|string VALUE    the value must parse completely: a 32-bit integer, a finite float;
//                                     a key the game knows must be given its own type
//   delete KEY                        absent keys are no error
//   reset                             deletes every key
// The store is the game's own: the file named by settings_file in the assets' project.json, in the data
// folder. Changes are committed before the call returns. Every failure is one line on ERR starting
// with "prefs: " (the store's own warning, if any, goes to the log). Exit codes:
//   0  done
//   1  the store could not be read, or a change could not be written (a read-only file, a full disk):
//      nothing changed; or OUT could not be written (a full device); or `get` of a key that is neither
//      stored nor known to the game
//   2  bad usage, a bad value, or a bad project.json: nothing read or changed
//   3  done, but the settings file was damaged: it was moved aside (ERR says where) and the command
//      ran on a fresh, empty store

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

/// Exit codes of `run_prefs_command`, as listed above.
inline constexpr int PREFS_DONE = 0;
inline constexpr int PREFS_STORE_FAILED = 1;
inline constexpr int PREFS_OUTPUT_FAILED = 1;
inline constexpr int PREFS_NO_SUCH_KEY = 1;
inline constexpr int PREFS_BAD_USAGE = 2;
inline constexpr int PREFS_DONE_ON_FRESH_STORE = 3;

/// Runs the prefs command ARGUMENTS (what follows `prefs`) on the game's settings file in DATA_FOLDER,
/// named by ASSET_FOLDER / "project.json"; returns the exit code.
int run_prefs_command(const std::vector<std::string>& arguments, const std::filesystem::path& asset_folder,
                      const std::filesystem::path& data_folder, std::ostream& out, std::ostream& err);
