#include "platform/base/PlainUser.h"

#include <unistd.h>

namespace engine {

namespace {
/// The user and group id Debian and most systems give "nobody".
constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
} // namespace

PlainUser::PlainUser() {
    if (::geteuid() == 0) {
        m_switched = ::seteuid(NOBODY) == 0;
        m_ok = m_switched;
    }
}

PlainUser::~PlainUser() {
    if (m_switched) {
        (void)::seteuid(0);
    }
}

bool PlainUser::hand_over(const std::filesystem::path& file) {
    return ::geteuid() != 0 || ::chown(file.c_str(), NOBODY, NOGROUP) == 0;
}

} // namespace engine
