/*
 * Builds a folder name from the prefix, the process id and an atomic counter, and ties the
 * folder's life to the object's.
 */
#include "platform/base/TemporaryFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace engine {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    static std::atomic<unsigned> made{0};
    const std::string name = std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
    m_path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder() {
    // The overload taking an error code reports failure without throwing a filesystem error out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

bool TemporaryFolder::make_named_pipe(const std::filesystem::path& name) const {
    return ::mkfifo((m_path / name).c_str(), 0644) == 0;
}

} // namespace engine
