/*
 * Keeps two vectors so that posted work runs without the lock held.
 */
#include "platform/base/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(work));
}

size_t MainThreadQueue::drain() {
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty()) {
            return 0;
        }
        // Work may therefore call `post` without deadlock; its new item lands in `m_pending` for
        // the next drain.
        m_running.swap(m_pending);
    }
    const size_t count = m_running.size();
    for (auto& work : m_running) {
        work();
    }
    m_running.clear();
    return count;
}

} // namespace engine
