/*
 * Answers HTTP requests for JSON paths by handing each to a Tree_Store and turning the result into
 * a status, a body and sometimes an ETag. The constructor sets the limits and routes; bind() must
 * then succeed before serve() is called. serve() holds its thread until stop() is called from
 * another.
 */
#include "Db_Server.h"

#include <httplib.h>

#include <chrono>

namespace db_server {

namespace {

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int http_status(Store_Status status) {
    switch (status) {
    case Store_Status::OK:
        return 200;
    case Store_Status::BAD_PATH:
    case Store_Status::BAD_VALUE:
        return 400;
    case Store_Status::PRECONDITION_FAILED:
        return 412;
    case Store_Status::STORAGE_ERROR:
        return 500;
    }
    // Reached only by a value outside the enum.
    return 500;
}

void answer(httplib::Response& response, const Store_Result& result, bool with_etag) {
    response.status = http_status(result.status);
    // Reads send the tag when asked. A failed if-match sends it even though Put passes false, so
    // the client has a tag to retry with.
    if ((with_etag || result.status == Store_Status::PRECONDITION_FAILED) && !result.etag.empty()) {
        response.set_header("ETag", result.etag);
    }
    response.set_content(result.body, "application/json; charset=utf-8");
}

bool asks_for_etag(const httplib::Request& request) { return request.get_header_value("X-Firebase-ETag") == "true"; }

} // namespace

Db_Server::Db_Server(Tree_Store& store, Db_Server_Desc desc)
    : m_store(store), m_desc(desc), m_server(std::make_unique<httplib::Server>()) {
    m_server->set_payload_max_length(m_desc.max_body_bytes);
    // Headers and body go out as separate writes: without this, each answer waits on a delayed ACK.
    m_server->set_tcp_nodelay(true);
    m_server->set_read_timeout(5, 0);
    // An idle client connection is let go soon, so stopping the server never waits long on one.
    m_server->set_keep_alive_timeout(1);
    m_server->set_write_timeout(5, 0);
    add_routes();
}

// Defaulted here, where httplib.h is included, because destroying the unique_ptr needs the
// complete Server type.
Db_Server::~Db_Server() = default;

void Db_Server::add_routes() {
    // The group takes what lies between the leading slash and .json: /a/b.json gives a/b.
    static const char* const PATTERN = R"(/(.*)\.json)";
    m_server->Get(PATTERN, [this](const httplib::Request& request, httplib::Response& response) {
        const bool etag = asks_for_etag(request);
        answer(response, m_store.read(request.matches[1].str()), etag);
    });
    m_server->Put(PATTERN, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string if_match = request.get_header_value("if-match");
        answer(response, m_store.write(request.matches[1].str(), request.body, now_ms(), if_match), false);
    });
    m_server->Patch(PATTERN, [this](const httplib::Request& request, httplib::Response& response) {
        answer(response, m_store.update(request.matches[1].str(), request.body, now_ms()), false);
    });
    m_server->Delete(PATTERN, [this](const httplib::Request& request, httplib::Response& response) {
        answer(response, m_store.remove(request.matches[1].str()), false);
    });
}

bool Db_Server::bind() {
    constexpr const char* LOOPBACK = "127.0.0.1";
    // Port 0 lets the system choose a free port. The result is that port, or a negative number on
    // failure, so m_port is usable only after bind() returned true.
    if (m_desc.port == 0) {
        m_port = m_server->bind_to_any_port(LOOPBACK);
        return m_port > 0;
    }
    if (!m_server->bind_to_port(LOOPBACK, m_desc.port)) {
        return false;
    }
    m_port = m_desc.port;
    return true;
}

void Db_Server::serve() { m_server->listen_after_bind(); }

void Db_Server::stop() { m_server->stop(); }

} // namespace db_server
