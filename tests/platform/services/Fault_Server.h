/*
 * Runs an HTTP server on its own thread and answers each GET, PUT, PATCH and DELETE with the one
 * fault chosen at construction. A handler first counts the request, then passes the response to a
 * shared routine that stalls, fails, or sends a broken, huge or endless body. The slow faults
 * sleep on a condition variable instead of a plain timer, so destruction can wake them and join
 * the thread without sitting out the delay.
 */
#pragma once
// A misbehaving database server on a free loopback port, for the fault tests: every request gets the
// fault its mode names. It counts the requests it sees by method, so a test can tell whether anything
// was written.

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>

namespace services_test {

enum class Fault {
    STALL,     ///< answers nothing for 5 s
    ERROR_500, ///< HTTP 500
    MALFORMED, ///< 200 with a body that is not JSON
    HUGE_BODY, ///< 200 with 50 MB of JSON
    TRICKLE,   ///< 200, one byte every 100 ms
};

class Fault_Server {
  public:
    // 50 * 1048576 = 52428800 bytes, not counting the two quotes around them.
    static constexpr size_t HUGE_BYTES = 50u << 20;

    explicit Fault_Server(Fault fault) : m_fault(fault) {
        m_server.set_payload_max_length(1 << 20);
        m_server.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            // Counted before the fault is played, so a request whose client gives up during a
            // stall is still seen.
            ++gets;
            answer(response);
        });
        // One handler serves the three writing methods, so the count does not tell them apart.
        // POST has no handler and is not counted.
        const auto write = [this](const httplib::Request&, httplib::Response& response) {
            ++writes;
            answer(response);
        };
        m_server.Put(".*", write);
        m_server.Patch(".*", write);
        m_server.Delete(".*", write);
        // Bound before the thread starts, so url() has its port as soon as the constructor
        // returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~Fault_Server() {
        {
            // Changed under the mutex so that a handler about to sleep cannot miss the wake-up.
            // Handlers are released before stop() and join(), or a stalled one could hold the join
            // for up to 5 s.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_release.notify_all();
        m_server.stop();
        m_thread.join();
    }
    Fault_Server(const Fault_Server&) = delete;
    Fault_Server& operator=(const Fault_Server&) = delete;

    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    std::atomic<int> gets{0};
    std::atomic<int> writes{0};

  private:
    // Waits up to SECONDS, or until the server is going away.
    bool wait(double seconds) {
        std::unique_lock lock(m_mutex);
        // True when the full time passed, false when the server is being destroyed; the predicate
        // also absorbs spurious wake-ups.
        return !m_release.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_released; });
    }

    void answer(httplib::Response& response) {
        switch (m_fault) {
        case Fault::STALL:
            wait(5.0);
            response.set_content("null", "application/json");
            break;
        case Fault::ERROR_500:
            response.status = 500;
            response.set_content(R"({"error":"internal"})", "application/json");
            break;
        case Fault::MALFORMED:
            // The text breaks off after a colon, so a parser fails at the end of the input. The
            // status is left at its default.
            response.set_content(R"({"point": 3, "username": )", "application/json");
            break;
        case Fault::HUGE_BODY:
            // The body is a single JSON string: a quote, HUGE_BYTES ones and a closing quote,
            // hence the + 2. The provider is called again with a growing offset until that length
            // is sent.
            response.set_content_provider(HUGE_BYTES + 2, "application/json",
                                          [](size_t offset, size_t length, httplib::DataSink& sink) {
                                              static const std::string chunk(64 * 1024, '1');
                                              if (offset == 0) {
                                                  sink.write("\"", 1);
                                                  return true;
                                              }
                                              // At offset 1 all 52428800 ones are left; at offset
                                              // HUGE_BYTES + 1 none are, and the closing quote
                                              // completes the length.
                                              const size_t left = HUGE_BYTES + 1 - offset;
                                              if (left == 0) {
                                                  sink.write("\"", 1);
                                                  return true;
                                              }
                                              sink.write(chunk.data(), std::min({length, chunk.size(), left}));
                                              return true;
                                          });
            break;
        case Fault::TRICKLE:
            response.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                // Returning false on release breaks off the response. Until then it has no end,
                // and its spaces never amount to a JSON value.
                if (!wait(0.1)) {
                    return false;
                }
                sink.write(" ", 1);
                return true;
            });
            break;
        }
    }

    Fault m_fault;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_release;
    // Guarded by m_mutex; it goes from false to true once, in the destructor.
    bool m_released = false;
};

} // namespace services_test
