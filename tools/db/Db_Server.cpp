#include "Db_Server.h"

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
    return 500;
}

void answer(Http_Response& response, const Store_Result& result, bool with_etag) {
    response.status = http_status(result.status);
    if ((with_etag || result.status == Store_Status::PRECONDITION_FAILED) && !result.etag.empty()) {
        response.set_header("ETag", result.etag);
    }
    response.body = result.body;
}

Http_Server_Desc http_desc(const Db_Server_Desc& desc) {
    return {.port = desc.port,
            .max_body_bytes = desc.max_body_bytes,
            .request_timeout_ms = desc.request_timeout_ms,
            .idle_timeout_ms = desc.idle_timeout_ms,
            .max_connections = desc.max_connections};
}

} // namespace

Db_Server::Db_Server(Tree_Store& store, Db_Server_Desc desc)
    : m_store(store),
      m_http(http_desc(desc), [this](const Http_Request& request, Http_Response& response) { handle(request, response); }) {}

Db_Server::~Db_Server() = default;

void Db_Server::handle(const Http_Request& request, Http_Response& response) {
    constexpr std::string_view SUFFIX = ".json";
    if (!request.path.ends_with(SUFFIX) || !request.path.starts_with("/")) {
        response.status = 404;
        response.body = R"({"error":"not a database location"})";
        return;
    }
    const std::string path = request.path.substr(0, request.path.size() - SUFFIX.size());
    const std::string if_match = request.header("if-match");
    if (request.method == "GET") {
        answer(response, m_store.read(path), request.header("x-firebase-etag") == "true");
    } else if (request.method == "PUT") {
        answer(response, m_store.write(path, request.body, now_ms(), if_match), false);
    } else if (request.method == "PATCH") {
        answer(response, m_store.update(path, request.body, now_ms(), if_match), false);
    } else if (request.method == "DELETE") {
        answer(response, m_store.remove(path, if_match), false);
    } else {
        response.status = 405;
        response.body = R"({"error":"method not allowed"})";
    }
}

bool Db_Server::bind(std::string& error) { return m_http.bind(error); }

void Db_Server::serve() { m_http.serve(); }

void Db_Server::stop() { m_http.stop(); }

} // namespace db_server
