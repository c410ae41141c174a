#pragma once
// The local realtime-database server: the REST protocol over HTTP on loopback, backed by a Tree_Store.
//
// GET, PUT, PATCH, DELETE and POST (a new time-ordered child) on "/<path>.json"; a POST with
// X-HTTP-Method-Override (header or query) stands for that method. GET takes the queries of Tree_Query
// (orderBy, limits, bounds, shallow); every request takes print=pretty (indented) or print=silent (204, no
// body). GET with "X-Firebase-ETag: true" answers the location's ETag, and every successful write answers
// the ETag of what it wrote; a write with "if-match" applies only while it still matches (else 412 with
// the current value and its ETag). Refusals carry {"error": why} with the hosted service's status: 400 for
// a bad path, value or query, 404 outside "*.json", 405 for another method, 412, 413 for a body too large,
// 500 when the store fails. An `auth` query parameter is accepted and not checked (nor logged).
// The connection bounds (body size, header and body read times, connection count) are Http_Server's.
// It listens on 127.0.0.1 only, and has no other address to listen on. A page from a loopback origin (the
// browser build on another port) may call it: those origins, and only those, are answered for CORS.

#include "Http_Server.h"
#include "Tree_Store.h"

#include <memory>

namespace db_server {

struct Db_Server_Desc {
    int port = 9000; ///< 0: any free port (see `port()` once listening)
    size_t max_body_bytes = 1 << 20;
    int request_timeout_ms = 10'000; ///< one request's header and body, from its first byte
    int idle_timeout_ms = 5'000;     ///< a kept-alive connection between requests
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
    /// The answer to REQUEST, without the headers a page's origin needs.
    void answer(const Http_Request& request, Http_Response& response);
    /// The store's answer to METHOD on PATH; a refusal before the store is asked is set on RESPONSE.
    Store_Result dispatch(const std::string& method, const std::string& path, const Http_Request& request,
                          Http_Response& response);
    Tree_Store& m_store;
    Http_Server m_http;
};

} // namespace db_server
