#pragma once
// Work posted from other threads (HTTP completions, advert events) to run on the main thread.
//
// `post` may be called from any thread; `drain` runs everything posted so far, in order, and is called
// by the frame loop once per frame. Work posted while draining waits for the next drain.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    /// Thread-safe. WORK runs on the main thread at the next drain.
    void post(std::function<void()> work);
    /// Main thread only. Runs the posted work; returns how many items ran.
    size_t drain();

  private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
    std::vector<std::function<void()>> m_running;
};

} // namespace engine
