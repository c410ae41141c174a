#include "Db_Server.h"

#include <httplib.h>

#include <chrono>
#include <string_view>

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
    return 500;
}

void answer(httplib::Response& response, const Store_Result& result, bool with_etag) {
    response.status = http_status(result.status);
    if ((with_etag || result.status == Store_Status::PRECONDITION_FAILED) && !result.etag.empty()) {
        response.set_header("ETag", result.etag);
    }
    response.set_content(result.body, "application/json; charset=utf-8");
}

bool asks_for_etag(const httplib::Request& request) { return request.get_header_value("X-Firebase-ETag") == "true"; }

// A page served from another loopback port (the browser build, scripts/web) may call this server: the
// browser asks first (a preflight OPTIONS, since the calls send JSON and the ETag headers) and then lets
// the page read an answer only when it names the page's origin. Only loopback origins are named; a page
// from anywhere else gets no such header, so its browser keeps every answer from it.
bool is_loopback_origin(std::string_view origin) {
    for (const std::string_view host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        if (origin.starts_with(host)) {
            const std::string_view port = origin.substr(host.size());
            if (port.empty() || (port.size() > 1 && port.front() == ':' &&
                                 port.find_first_not_of("0123456789", 1) == std::string_view::npos)) {
                return true;
            }
        }
    }
    return false;
}

void allow_loopback_origin(const httplib::Request& request, httplib::Response& response) {
    const std::string origin = request.get_header_value("Origin");
    if (!is_loopback_origin(origin)) {
        return;
    }
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Access-Control-Expose-Headers", "ETag");
    response.set_header("Vary", "Origin");
    if (request.method == "OPTIONS") {
        response.set_header("Access-Control-Allow-Methods", "GET, PUT, PATCH, DELETE");
        response.set_header("Access-Control-Allow-Headers", "Content-Type, X-Firebase-ETag, if-match");
        response.set_header("Access-Control-Max-Age", "600");
    }
}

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

Db_Server::~Db_Server() = default;

void Db_Server::add_routes() {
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
    m_server->Options(PATTERN, [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    m_server->set_post_routing_handler(allow_loopback_origin);
}

bool Db_Server::bind() {
    constexpr const char* LOOPBACK = "127.0.0.1";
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
