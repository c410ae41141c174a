#pragma once
// The local realtime-database server: the REST protocol over HTTP on loopback, backed by a Tree_Store.
//
// GET, PUT, PATCH and DELETE on "/<path>.json". GET with "X-Firebase-ETag: true" answers the location's
// ETag; PUT with "if-match" writes only while it still matches (else 412 with the current value).
// Bodies above `max_body_bytes` are refused with 413 before they are read in full. It listens on
// 127.0.0.1 only, and has no other address to listen on. A page from a loopback origin (the browser
// build on another port) may call it: those origins, and only those, are answered for CORS.

#include "Tree_Store.h"

#include <memory>

namespace httplib {
class Server;
}

namespace db_server {

struct Db_Server_Desc {
    int port = 9000;                    ///< 0: any free port (see `port()` once listening)
    size_t max_body_bytes = 1 << 20;
};

class Db_Server {
  public:
    Db_Server(Tree_Store& store, Db_Server_Desc desc);
    ~Db_Server();
    Db_Server(const Db_Server&) = delete;
    Db_Server& operator=(const Db_Server&) = delete;

    /// Binds the port; false (with the reason in `error()`) when it cannot.
    bool bind();
    /// Serves until `stop`; call after a successful bind.
    void serve();
    void stop();
    [[nodiscard]] int port() const { return m_port; }

  private:
    void add_routes();
    Tree_Store& m_store;
    Db_Server_Desc m_desc;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
};

} // namespace db_server
