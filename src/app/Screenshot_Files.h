#pragma once
// The files that --screenshot names, checked before the run and after it.
//
// Before: a file whose folder is missing, that is a folder or a device, or where nothing may be written
// (`/proc`) is refused at launch, so a long run does not end in a picture that was never saved. After:
// the run must have written every file (a new one, or an old one with a new modification time); the
// window loop logs a write that fails and goes on, so this is where the exit code learns of it.

#include <filesystem>
#include <string>

/// What a screenshot file was before the run.
struct Screenshot_File_State {
    bool existed = false;
    std::filesystem::file_time_type written{};
};

/// Why FILE cannot take a screenshot, in one line without the program name; empty when it can.
/// Tries to open FILE for appending (nothing is written) and removes it again when it was not there.
std::string Screenshot_File_Problem(const std::filesystem::path& file);

/// FILE as it is now.
Screenshot_File_State Screenshot_File_Now(const std::filesystem::path& file);

/// Whether FILE is a regular file written since BEFORE.
bool Screenshot_File_Written(const std::filesystem::path& file, const Screenshot_File_State& before);
