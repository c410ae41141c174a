/*
 * Probes a screenshot path by opening it, and compares two snapshots of a file to tell whether it
 * was written between them.
 */
#include "app/Screenshot_Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;

std::string Screenshot_File_Problem(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return file.string() + " is not a regular file";
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) {
        return "no folder " + folder.string() + " for the screenshot " + file.string();
    }
    // Relies on the status taken before the probe: fopen creates a missing file, so a fresh look
    // after it would find one.
    const bool existed = fs::exists(status);
    // Append mode creates a missing file but does not truncate a picture that is already there.
    std::FILE* probe = std::fopen(file.c_str(), "ab");
    if (probe == nullptr) {
        return "cannot write the screenshot " + file.string() + ": " + std::strerror(errno);
    }
    std::fclose(probe);
    if (!existed) {
        fs::remove(file, error);
    }
    return {};
}

Screenshot_File_State Screenshot_File_Now(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return {};
    }
    return {.existed = true, .written = fs::last_write_time(file, error)};
}

bool Screenshot_File_Written(const fs::path& file, const Screenshot_File_State& before) {
    const Screenshot_File_State now = Screenshot_File_Now(file);
    // Any different time counts, even an earlier one, as after the clock was set back.
    return now.existed && (!before.existed || now.written != before.written);
}
