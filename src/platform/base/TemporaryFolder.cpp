/*
 * Joins the prefix, a process token and a counter into a folder name, clears whatever stands at
 * that path and creates it afresh; the destructor deletes the whole tree.
 */
#include "platform/base/TemporaryFolder.h"

#include <atomic>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Tells this process's folders from another's.
uint64_t process_token() {
#if defined(__EMSCRIPTEN__)
    static const uint64_t token = [] {
        uint32_t drawn = 0;
        ::getentropy(&drawn, sizeof drawn);
        return uint64_t{drawn};
    }();
    return token;
#else
    return static_cast<uint64_t>(::getpid());
#endif
}

} // namespace

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    // Atomic, so objects made on several threads at once still get different numbers.
    static std::atomic<unsigned> made{0};
    const std::string name = std::string(prefix) + "-" + std::to_string(process_token()) + "-" + std::to_string(made++);
    m_path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

bool TemporaryFolder::make_named_pipe(const std::filesystem::path& name) const {
    return ::mkfifo((m_path / name).c_str(), 0644) == 0;
}

} // namespace engine
