/*
 * Turns each database call into a Request and carries it through one queue to the browser's fetch.
 * Public methods only fill in a Request; enqueue refuses it at once or appends it, start_next
 * sends the front one, and finished reads the answer, posts the completion and starts the next. A
 * non-null m_fetch marks the front request as under way, so at most one fetch runs and the buffers
 * lent to it can be members. Every request, refused, answered or abandoned, ends in complete,
 * which balances the count that enqueue raised.
 */
#include "platform/services/FetchDatabase.h"

#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/services/internal/DatabaseQueryText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <emscripten/fetch.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Expects the host as parse_url leaves it: lower case, without port, with brackets kept round an
// IPv6 address.
bool is_loopback_host(std::string_view host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") {
        return true;
    }
    // 127.0.0.0/8 written as a dotted quad: four numbers, the first 127.
    if (!host.starts_with("127.")) {
        return false;
    }
    // Three dots with only digits between them are required, so a name such as "127.0.0.1.example"
    // is turned down at its first letter.
    int dots = 0;
    for (const char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

struct UrlParts {
    std::string scheme, host;
    // These record only that a part was present; check_database_url refuses on presence alone, so
    // the text is not kept.
    bool has_user = false, has_query = false, has_fragment = false;
    // Stays false on each early return of parse_url; the other fields may then be half filled.
    bool parsed = false;
};

// scheme "://" [user "@"] host [":" port] [path] ["?" query] ["#" fragment], as a browser reads a URL.
UrlParts parse_url(std::string_view url) {
    UrlParts parts;
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos || scheme_end == 0) {
        return parts;
    }
    for (const char c : url.substr(0, scheme_end)) {
        parts.scheme += char(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string_view rest = url.substr(scheme_end + 3);
    // The authority ends at the first of these marks, so an "@" or ":" later in the path cannot be
    // taken for a user or a port.
    const size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authority_end);
    const std::string_view after = rest.substr(authority_end);
    parts.has_query = after.find('?') != std::string_view::npos;
    parts.has_fragment = after.find('#') != std::string_view::npos;
    // The last "@" ends the user part: "a@b@c" gives host "c", the host that would really be
    // contacted.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        parts.has_user = true;
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    // An IPv6 address has colons of its own, so its end is found by the bracket: "[::1]:80" gives
    // "[::1]".
    if (host.starts_with('[')) {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) {
            return parts;
        }
        host = host.substr(0, close + 1);
    } else if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        // An empty port passes, since all_of holds for no characters; "host:" gives "host".
        const std::string_view port = host.substr(colon + 1);
        if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return parts;
        }
        host = host.substr(0, colon);
    }
    for (const char c : host) {
        parts.host += char(std::tolower(static_cast<unsigned char>(c)));
    }
    parts.parsed = true;
    return parts;
}

// Each path segment percent-encoded as libcurl encodes it: all but letters, digits and "-._~".
std::string encoded_path(std::string_view path) {
    if (path.empty()) {
        return "/"; // the root: "<url>/.json"
    }
    std::string out;
    size_t begin = 0;
    while (begin < path.size()) {
        // The clamp matters for the last segment: npos + 1 would wrap to 0 and the loop would
        // start over. "a/b c" becomes "/a" and then "/b%20c", with the slashes kept as separators.
        const size_t end = std::min(path.find('/', begin), path.size());
        out += '/' + services_internal::percent_encoded(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return out;
}

// The value of the ETag line among the answer's headers, if there is one.
std::string etag_of(emscripten_fetch_t* fetch) {
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    // One byte more than the length, for the terminator the call writes; the resize below takes it
    // off again.
    std::string headers(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
    headers.resize(length);
    constexpr std::string_view NAME = "etag:";
    size_t begin = 0;
    while (begin < headers.size()) {
        const size_t end = std::min(headers.find('\n', begin), headers.size());
        std::string_view line(headers.data() + begin, end - begin);
        // Header names are case-insensitive. The size test comes first so that the comparison
        // stays inside this line.
        if (line.size() > NAME.size() && strncasecmp(line.data(), NAME.data(), NAME.size()) == 0) {
            line.remove_prefix(NAME.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
                line.remove_prefix(1);
            }
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.remove_suffix(1);
            }
            return std::string(line);
        }
        begin = end + 1;
    }
    return {};
}

// Serves success and error alike, because reply_of tells them apart by the status. The userData is
// the database that start_next stored there.
void on_fetch_done(emscripten_fetch_t* fetch) {
    static_cast<FetchDatabase*>(fetch->userData)->finished(fetch);
}

} // namespace

Outcome<> check_database_url(std::string_view url) {
    const UrlParts parts = parse_url(url);
    if (!parts.parsed || parts.host.empty()) {
        return Outcome<>::failed(Failure::FAILED, "not a URL");
    }
    if (parts.has_user) {
        return Outcome<>::failed(Failure::FAILED, "the URL must not carry a user or password");
    }
    // start_next appends the path and its own query to this URL, so a "?" or "#" already in it
    // would swallow the path.
    if (parts.has_query || parts.has_fragment) {
        return Outcome<>::failed(Failure::FAILED, "the URL must not carry a query or fragment");
    }
    if (parts.scheme == "https") {
        return {};
    }
    if (parts.scheme == "http") {
        return is_loopback_host(parts.host)
                   ? Outcome<>{}
                   : Outcome<>::failed(Failure::FAILED, "plain HTTP is refused for a host that is not loopback");
    }
    return Outcome<>::failed(Failure::FAILED, "the URL must be https (or http to a loopback host)");
}

// OnlineServices opens its databases through this function and sees only the RealtimeDatabase
// interface.
std::shared_ptr<RealtimeDatabase> open_rest_database(RestDatabaseDesc desc, MainThreadQueue& queue) {
    return std::make_shared<FetchDatabase>(std::move(desc), queue);
}

FetchDatabase::FetchDatabase(RestDatabaseDesc desc, MainThreadQueue& queue) : m_desc(std::move(desc)), m_queue(queue) {
    // An empty reason means the URL is accepted. A refused one still leaves a usable object:
    // enqueue fails each request with this text.
    m_refusal = check_database_url(m_desc.url).reason;
    if (!m_refusal.empty()) {
        log_item(LogItem::DB_URL_REFUSED, "database: " + redacted_url(m_desc.url) + " refused: " + m_refusal);
        return;
    }
    m_root = m_desc.url;
    // encoded_path begins with "/", so a slash left here would be doubled.
    while (!m_root.empty() && m_root.back() == '/') {
        m_root.pop_back();
    }
    if (!m_desc.auth_token.empty()) {
        m_query = "?auth=" + services_internal::percent_encoded(m_desc.auth_token);
    }
}

FetchDatabase::~FetchDatabase() {
    if (m_fetch != nullptr) {
        emscripten_fetch_t* fetch = m_fetch;
        m_fetch = nullptr;
        // Closing an unfinished fetch reports an error through onerror; with the handler cleared,
        // nothing calls back into an object being destroyed.
        fetch->userData = nullptr;
        fetch->__attributes.onerror = nullptr;
        emscripten_fetch_close(fetch); // aborts it
    }
    // The aborted request is still at the front, so it is failed here along with those that were
    // waiting.
    while (!m_requests.empty()) {
        complete(m_requests.front(), {.error = "abandoned at shutdown"});
        m_requests.pop_front();
    }
}

void FetchDatabase::get(std::string_view path, DatabaseCompletion done, bool want_etag) {
    enqueue({.method = "GET", .path = std::string(path), .want_etag = want_etag, .done = std::move(done)});
}

void FetchDatabase::query(std::string_view path, const DatabaseQuery& query, DatabaseCompletion done) {
    enqueue({.method = "GET",
             .path = std::string(path),
             .query = services_internal::query_string(query),
             .query_problem = services_internal::query_problem(query),
             .done = std::move(done)});
}

void FetchDatabase::put(std::string_view path, std::string json, DatabaseCompletion done) {
    enqueue({.method = "PUT", .path = std::string(path), .body = std::move(json), .done = std::move(done)});
}

void FetchDatabase::put_if_match(std::string_view path, std::string json, std::string etag, DatabaseCompletion done) {
    enqueue({.method = "PUT",
             .path = std::string(path),
             .body = std::move(json),
             .if_match = std::move(etag),
             .done = std::move(done)});
}

void FetchDatabase::patch(std::string_view path, std::string json, DatabaseCompletion done) {
    enqueue({.method = "PATCH", .path = std::string(path), .body = std::move(json), .done = std::move(done)});
}

void FetchDatabase::remove(std::string_view path, DatabaseCompletion done) {
    enqueue({.method = "DELETE", .path = std::string(path), .done = std::move(done)});
}

void FetchDatabase::enqueue(Request request) {
    // Counted before the checks, because complete lowers the count for refused requests too.
    ++m_pending;
    std::string refused = m_refusal;
    if (refused.empty() && !is_database_path(request.path)) {
        refused = "not a database path";
    }
    if (refused.empty()) {
        refused = request.query_problem;
    }
    // A line break would end the if-match header early and let the rest pass as another header.
    if (refused.empty() && request.if_match.find_first_of("\r\n") != std::string::npos) {
        refused = "not an ETag";
    }
    if (!refused.empty()) {
        complete(request, {.error = "refused: " + refused});
        return;
    }
    m_requests.push_back(std::move(request));
    if (m_fetch == nullptr) {
        start_next();
    }
}

void FetchDatabase::start_next() {
    if (m_requests.empty()) {
        return;
    }
    // The reference and the body pointer taken from it stay valid while later requests are queued:
    // push_back on a deque does not move its elements.
    const Request& request = m_requests.front();
    // The credential comes first when there is one, so the request's own query joins with "&";
    // without it, that query opens with "?".
    std::string query = m_query;
    if (!request.query.empty()) {
        query += (query.empty() ? "?" : "&") + request.query;
    }
    m_url = m_root + encoded_path(request.path) + ".json" + query;
    m_header_texts = {"Content-Type", "application/json"};
    if (request.want_etag) {
        m_header_texts.insert(m_header_texts.end(), {"X-Firebase-ETag", "true"});
    }
    if (!request.if_match.empty()) {
        m_header_texts.insert(m_header_texts.end(), {"if-match", request.if_match});
    }
    // Pointers are taken only once all the texts are in place, as growing that vector would move
    // the strings. The browser call expects name, value, name, value and a closing null.
    m_headers.clear();
    for (const std::string& text : m_header_texts) {
        m_headers.push_back(text.c_str());
    }
    m_headers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    // The init call zeroed the struct, so copying one byte less than the array leaves it
    // terminated.
    std::strncpy(attributes.requestMethod, request.method.c_str(), sizeof(attributes.requestMethod) - 1);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // At least 1 ms, because a timeout of 0 means none at all to the browser.
    attributes.timeoutMSecs = static_cast<unsigned long>(std::max(m_desc.timeout_ms, 1L));
    attributes.requestHeaders = m_headers.data();
    attributes.userData = this;
    attributes.onsuccess = on_fetch_done;
    attributes.onerror = on_fetch_done;
    if (request.method == "PUT" || request.method == "PATCH") {
        attributes.requestData = request.body.data(); // the request stays at the queue's front until it ends
        attributes.requestDataSize = request.body.size();
    }
    m_fetch = emscripten_fetch(&attributes, m_url.c_str());
}

DatabaseReply FetchDatabase::reply_of(emscripten_fetch_t* fetch) const {
    DatabaseReply reply;
    reply.http_status = fetch->status;
    // Read before the status is judged, so a failed reply, such as a refused put_if_match, carries
    // its ETag as well.
    reply.etag = etag_of(fetch);
    const std::string body(fetch->data != nullptr ? fetch->data : "", fetch->data != nullptr ? fetch->numBytes : 0);
    if (body.size() > m_desc.max_response_bytes) {
        reply.error = "answer larger than " + std::to_string(m_desc.max_response_bytes) + " bytes";
    } else if (reply.http_status == 0) {
        reply.error = "no answer (no connection, a timeout, or the browser refused the request)";
    } else if (reply.http_status < 200 || reply.http_status >= 300) {
        reply.error = "HTTP " + std::to_string(reply.http_status);
    } else if (!nlohmann::json::accept(body)) {
        reply.error = "malformed JSON in the answer";
    } else {
        reply.ok = true;
        reply.body = body;
    }
    return reply;
}

void FetchDatabase::finished(emscripten_fetch_t* fetch) {
    // An answer that is not the current fetch's has no request to complete, so it is only
    // released.
    if (fetch != m_fetch || m_requests.empty()) {
        emscripten_fetch_close(fetch);
        return;
    }
    // Must come before the close, which frees the data and headers being read.
    DatabaseReply reply = reply_of(fetch);
    m_fetch = nullptr;
    emscripten_fetch_close(fetch);
    // Taken off the queue before start_next, which would otherwise send the same request again.
    Request request = std::move(m_requests.front());
    m_requests.pop_front();
    complete(request, std::move(reply));
    start_next();
}

void FetchDatabase::complete(Request& request, DatabaseReply reply) {
    // The lambda owns the callback and the reply and holds no pointer to this object, so it can
    // run after the database is gone.
    m_queue.post([done = std::move(request.done), reply = std::move(reply)]() {
        if (done) {
            done(reply);
        }
    });
    // Falls when the completion is posted, so pending() can be 0 before the callback has run.
    --m_pending;
}

} // namespace engine
