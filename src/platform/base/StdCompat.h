#pragma once
// The few C++20 library parts the browser build's standard library (emscripten 3.1.6's libc++) lacks,
// filled in from what that library and its compiler do have. Each part is defined only where the
// library has no version of its own, so every other build uses the standard one, untouched.
//
// Include this instead of <coroutine>, and wherever std::bit_cast or std::jthread is used.
//   - <coroutine>: the coroutine handles and awaitables of <experimental/coroutine>, under std.
//   - std::bit_cast: the compiler's own __builtin_bit_cast.
//   - std::jthread: a thread joined on destruction; no stop tokens (nothing here asks for one).

#include <bit>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From)) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#if defined(__cpp_lib_jthread)
#include <thread>
#else
#include <thread>
#include <utility>
namespace std {
class jthread {
  public:
    template <class Function, class... Arguments>
    explicit jthread(Function&& function, Arguments&&... arguments)
        : m_thread(std::forward<Function>(function), std::forward<Arguments>(arguments)...) {}
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&&) = delete;
    ~jthread() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    [[nodiscard]] bool joinable() const noexcept { return m_thread.joinable(); }
    void join() { m_thread.join(); }

  private:
    std::thread m_thread;
};
} // namespace std
#endif
