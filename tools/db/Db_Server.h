#pragma once
// The local realtime-database server: the REST protocol over HTTP on loopback, backed by a Tree_Store.
//
// GET, PUT, PATCH and DELETE on "/<path>.json". GET with "X-Firebase-ETag: true" answers the location's
// ETag; a write with "if-match" applies only while it still matches (else 412 with the current value).
// The connection bounds (body size, header and body read times, connection count) are Http_Server's.
// It listens on 127.0.0.1 only, and has no other address to listen on.

#include "Http_Server.h"
#include "Tree_Store.h"

#include <memory>

namespace db_server {

struct Db_Server_Desc {
    int port = 9000;                    ///< 0: any free port (see `port()` once listening)
    size_t max_body_bytes = 1 << 20;
    int request_timeout_ms = 10'000;    ///< one request's header and body, from its first byte
    int idle_timeout_ms = 5'000;        ///< a kept-alive connection between requests
    int max_connections = 256;
};

class Db_Server {
  public:
    Db_Server(Tree_Store& store, Db_Server_Desc desc);
    ~Db_Server();
    Db_Server(const Db_Server&) = delete;
    Db_Server& operator=(const Db_Server&) = delete;

    /// Binds the port; false with the reason in ERROR when it cannot (a port already taken, say).
    bool bind(std::string& error);
    /// Serves until `stop`; call after a successful bind.
    void serve();
    void stop();
    [[nodiscard]] int port() const { return m_http.port(); }

  private:
    void handle(const Http_Request& request, Http_Response& response);
    Tree_Store& m_store;
    Http_Server m_http;
};

} // namespace db_server
