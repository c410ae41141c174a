#pragma once
// This process acting as an unprivileged user, for the tests of what a store does when the system
// refuses it a file: root ignores file permissions, so a test that runs as root (a container, a CI
// machine) takes the effective user id of the system's "nobody" while it checks, and gives it back
// when the PlainUser goes. A process that is a plain user already changes nothing. Desktop only (POSIX
// user ids); the switch is the whole process's, so make one while no other thread opens files.

#include <filesystem>

namespace engine {

class PlainUser {
  public:
    /// As root: acts as nobody from now on; else nothing changes. `ok()` is false if the switch failed.
    PlainUser();
    /// Acts as the user it was before.
    ~PlainUser();
    PlainUser(const PlainUser&) = delete;
    PlainUser& operator=(const PlainUser&) = delete;

    [[nodiscard]] bool ok() const { return m_ok; }
    /// As root: gives FILE to nobody, so its permission bits decide what nobody may do with it; true
    /// when that is done or not needed.
    static bool hand_over(const std::filesystem::path& file);

  private:
    bool m_switched = false;
    bool m_ok = true;
};

} // namespace engine
