#include "Db_Server.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace db_server {

namespace {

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

void refuse(Http_Response& response, int status, const std::string& why) {
    response.status = status;
    response.body = nlohmann::json{{"error", why}}.dump();
}

Http_Server_Desc http_desc(const Db_Server_Desc& desc) {
    return {.port = desc.port,
            .max_body_bytes = desc.max_body_bytes,
            .request_timeout_ms = desc.request_timeout_ms,
            .idle_timeout_ms = desc.idle_timeout_ms,
            .max_connections = desc.max_connections};
}

std::string query_value(const Http_Request& request, const std::string& name) {
    const auto found = request.query.find(name);
    return found != request.query.end() ? found->second : std::string();
}

// The method a request stands for: a POST may carry another in X-HTTP-Method-Override (header or query),
// for clients that can send only GET and POST.
std::string effective_method(const Http_Request& request) {
    std::string override_method = request.header("x-http-method-override");
    if (override_method.empty()) {
        override_method = query_value(request, "x-http-method-override");
    }
    return request.method == "POST" && !override_method.empty() ? override_method : request.method;
}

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

void allow_loopback_origin(const Http_Request& request, Http_Response& response) {
    const std::string origin = request.header("origin");
    if (!is_loopback_origin(origin)) {
        return;
    }
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Access-Control-Expose-Headers", "ETag");
    response.set_header("Vary", "Origin");
    if (request.method == "OPTIONS") {
        response.set_header("Access-Control-Allow-Methods", "GET, PUT, PATCH, DELETE, POST");
        response.set_header("Access-Control-Allow-Headers",
                            "Content-Type, X-Firebase-ETag, if-match, X-HTTP-Method-Override");
        response.set_header("Access-Control-Max-Age", "600");
    }
}

} // namespace

Db_Server::Db_Server(Tree_Store& store, Db_Server_Desc desc)
    : m_store(store), m_http(http_desc(desc), [this](const Http_Request& request, Http_Response& response) {
          handle(request, response);
      }) {}

// Defaulted here, where httplib.h is included, because destroying the unique_ptr needs the
// complete Server type.
Db_Server::~Db_Server() = default;

Store_Result Db_Server::dispatch(const std::string& method, const std::string& path, const Http_Request& request,
                                 Http_Response& response) {
    const std::string if_match = request.header("if-match");
    if (method == "GET") {
        Tree_Query query;
        std::string why;
        if (!Tree_Query::parse(request.query, query, why)) {
            refuse(response, 400, why);
            return {Store_Status::BAD_VALUE, {}, {}};
        }
        if ((query.filters() || query.shallow) && request.header("x-firebase-etag") == "true") {
            refuse(response, 400, "ETag is not supported with queries");
            return {Store_Status::BAD_VALUE, {}, {}};
        }
        return m_store.read(path, query);
    }
    if (method == "PUT") {
        return m_store.write(path, request.body, if_match);
    }
    if (method == "PATCH") {
        return m_store.update(path, request.body, if_match);
    }
    if (method == "DELETE") {
        return m_store.remove(path, if_match);
    }
    if (method == "POST") {
        return m_store.push(path, request.body);
    }
    refuse(response, 405, "Method not allowed");
    return {Store_Status::BAD_VALUE, {}, {}};
}

void Db_Server::handle(const Http_Request& request, Http_Response& response) {
    // A browser's preflight from a loopback page: the headers below say what it may do. Any other OPTIONS
    // is another method, refused as the hosted service refuses it.
    if (request.method == "OPTIONS" && is_loopback_origin(request.header("origin")) &&
        !request.header("access-control-request-method").empty()) {
        response.status = 204;
    } else {
        answer(request, response);
    }
    allow_loopback_origin(request, response);
}

void Db_Server::answer(const Http_Request& request, Http_Response& response) {
    constexpr std::string_view SUFFIX = ".json";
    if (!request.path.ends_with(SUFFIX) || !request.path.starts_with("/")) {
        refuse(response, 404, "Not Found");
        return;
    }
    const std::string print = query_value(request, "print");
    if (!print.empty() && print != "pretty" && print != "silent") {
        refuse(response, 400, "print must be pretty or silent");
        return;
    }
    const std::string method = effective_method(request);
    const std::string path = request.path.substr(0, request.path.size() - SUFFIX.size());
    const Store_Result result = dispatch(method, path, request, response);
    if (response.status != 200) {
        return; // refused before the store was asked
    }
    response.status = http_status(result.status);
    // Reads send their tag when asked; every successful write, and every refusal of a stale tag, sends it.
    const bool tagged =
        result.status == Store_Status::PRECONDITION_FAILED ||
        (result.status == Store_Status::OK && (method != "GET" || request.header("x-firebase-etag") == "true"));
    if (tagged && !result.etag.empty()) {
        response.set_header("ETag", result.etag);
    }
    if (result.status == Store_Status::OK && print == "silent") {
        response.status = 204;
        return;
    }
    response.body =
        result.status == Store_Status::OK && print == "pretty"
            ? nlohmann::json::parse(result.body).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
            : result.body;
}

bool Db_Server::bind(std::string& error) {
    return m_http.bind(error);
}

void Db_Server::serve() {
    m_http.serve();
}

void Db_Server::stop() {
    m_http.stop();
}

} // namespace db_server
