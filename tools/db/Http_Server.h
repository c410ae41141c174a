#pragma once
// A small HTTP/1.1 server on 127.0.0.1, for the database protocol: one thread per connection, each
// bounded so that no client can hold the others up.
//
// Bounds: at most `max_connections` open at once (one more is answered 503 and closed); a request's
// header and body must arrive within `request_timeout_ms` of its first byte (else 408 and the
// connection goes), its header within `max_header_bytes` (431), its body within `max_body_bytes`
// however it is sent, Content-Length or chunked (413, counted as it is read, never after); a
// keep-alive connection idle for `idle_timeout_ms` is closed. The port is bound exclusively: a port
// another socket listens on is refused, never shared.
//
// Every request goes to the one handler, on its connection's thread; the handler fills the response
// (status, headers, body) and may be called from many threads at once. An exception from it answers
// 500. Layers such as cross-origin headers wrap the handler; the server itself knows no routes.
// Order of calls: bind, then serve (blocks until stop), stop from any thread.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace db_server {

struct Http_Request {
    std::string method;                         ///< as sent, e.g. "GET"
    std::string path;                           ///< percent-decoded, without the query
    std::map<std::string, std::string> query;   ///< percent-decoded names and values ("+" is a space)
    std::map<std::string, std::string> headers; ///< names lowercased; a repeated header keeps its last value
    std::string body;

    /// The header's value, or "" when absent; NAME in lower case.
    [[nodiscard]] std::string header(const std::string& name) const;
};

struct Http_Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers; ///< sent as given, after the content headers
    std::string content_type = "application/json; charset=utf-8";
    std::string body;

    void set_header(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

using Http_Handler = std::function<void(const Http_Request&, Http_Response&)>;

struct Http_Server_Desc {
    int port = 0; ///< 0: a free port the system picks (see `port()` once bound)
    size_t max_body_bytes = 1 << 20;
    size_t max_header_bytes = 16 << 10;
    int request_timeout_ms = 10'000; ///< header and body of one request, from its first byte
    int idle_timeout_ms = 5'000;     ///< a kept-alive connection with no new request
    int max_connections = 256;
};

class Http_Server {
  public:
    Http_Server(Http_Server_Desc desc, Http_Handler handler);
    ~Http_Server();
    Http_Server(const Http_Server&) = delete;
    Http_Server& operator=(const Http_Server&) = delete;

    /// Binds and listens on 127.0.0.1; false with the reason in ERROR when it cannot (a taken port).
    bool bind(std::string& error);
    /// Accepts connections until `stop`; returns once every connection's thread has ended.
    void serve();
    /// Makes `serve` return soon; open connections are closed. Safe from any thread, and more than once.
    void stop();
    [[nodiscard]] int port() const { return m_port; }

  private:
    class Connection;
    void accept_one(int client);
    void run_connection(int client);
    void join_finished();

    Http_Server_Desc m_desc;
    Http_Handler m_handler;
    int m_listener = -1;
    int m_wake = -1; ///< an eventfd every wait also watches: written once at stop
    int m_port = 0;
    std::atomic<bool> m_stopping{false};

    std::mutex m_mutex;
    std::condition_variable m_all_finished;
    std::map<int, std::thread> m_threads; ///< by client socket
    std::vector<int> m_finished;          ///< sockets whose thread has ended, to be joined
};

/// The reason phrase of STATUS ("OK", "Not Found", ...).
[[nodiscard]] const char* http_reason(int status);

} // namespace db_server
