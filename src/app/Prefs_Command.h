#pragma once
// `kalabalik prefs ...`: reads and edits the stored settings from the command line.
//
//   list                              every key, one a line: KEY<TAB>TYPE<TAB>VALUE (type int|float|string),
//                                     sorted by key; tab, newline and backslash in keys and strings are
//                                     written as \t, \n and \\ so that each entry stays on one line
//   get KEY                           the value as stored; for an absent key the absent value of its type
//                                     when the game knows the key (0, 0 or an empty line), else an empty line
//   set KEY int|float|string VALUE    the value must parse completely: a 32-bit integer, a finite float;
//                                     a key the game knows must be given its own type
//   delete KEY                        absent keys are no error
//   reset                             deletes every key
// Changes are committed before the call returns. Exit codes: 0 done, 2 bad usage or value (one line on
// ERR starting with "prefs: ", nothing changed), 1 the store could not be read or written.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

/// Runs the prefs command ARGUMENTS (what follows `prefs`) on DATA_FOLDER / "settings.db"; returns the exit code.
int run_prefs_command(const std::vector<std::string>& arguments, const std::filesystem::path& data_folder,
                      std::ostream& out, std::ostream& err);
