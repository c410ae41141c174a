#pragma once
// A fresh, empty folder under the system's temporary folder, removed with everything in it when the
// object goes. Its name (PREFIX-<process>-<count>) is unique across processes and within one, so test
// programs that run side by side, and the tests inside one, never share a folder. (A wasm program under
// Node has the same process id as every other, so there <process> is a random number drawn once.) For
// tests, benchmarks and tools: the game's own files live in the data folder.
//
// A copy of the process (ChildProcess::run_function) sees the same folder and does not remove it.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class TemporaryFolder {
  public:
    /// Makes the folder (emptied if a dead process left one of that name); PREFIX is a plain name.
    explicit TemporaryFolder(std::string_view prefix = "kalabalik");
    /// Removes the folder and everything in it; a failure is ignored.
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    /// NAME inside the folder.
    [[nodiscard]] std::filesystem::path operator/(std::string_view name) const { return m_path / name; }
    /// Makes NAME (a path inside the folder) a named pipe, the kind of file a reader that opens it waits
    /// on until a writer comes (for tests that such files are refused unopened); false if it cannot.
    bool make_named_pipe(const std::filesystem::path& name) const;

  private:
    std::filesystem::path m_path;
};

} // namespace engine
