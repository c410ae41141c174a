/*
 * Sends database requests over HTTP with libcurl from one worker thread and posts the replies to
 * the main-thread queue. The public calls only fill in a Request; enqueue either refuses it on the
 * caller's thread or appends it to a mutex-guarded deque, from whose front the worker takes
 * requests and runs them one at a time. The constructor fixes the refusal reason, root URL and
 * auth query before it starts the worker, so these are read without a lock. At destruction the
 * deque is drained against a deadline, and requests still waiting then are completed with an
 * error.
 */
#include "platform/services/RestDatabase.h"

#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/services/internal/DatabaseQueryText.h"

#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <sched.h>

namespace engine {

namespace {

// Monotonic, so a change of the wall clock cannot move the shutdown deadline that is compared with
// it.
int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Both the URL check and the constructor come through here, since either may be the first use of
// libcurl; call_once makes concurrent first callers wait for the initialisation.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_loopback_host(std::string_view host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") {
        return true;
    }
    // 127.0.0.0/8 written as a dotted quad: four numbers, the first 127.
    if (!host.starts_with("127.")) {
        return false;
    }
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
    std::string scheme, host, user, password, query, fragment;
    bool parsed = false;
};

// Splits the URL with libcurl's own parser, the library that later sends to it. A failure leaves
// parsed false and the strings empty.
UrlParts parse_url(std::string_view url) {
    UrlParts parts;
    CURLU* handle = curl_url();
    if (handle == nullptr) {
        return parts;
    }
    const std::string text(url);
    if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        parts.parsed = true;
        const auto read = [handle](CURLUPart part, std::string& out) {
            char* value = nullptr;
            // A part the URL lacks makes curl_url_get fail, which leaves its string empty;
            // curl_free accepts the null pointer.
            if (curl_url_get(handle, part, &value, 0) == CURLUE_OK && value != nullptr) {
                out = value;
            }
            curl_free(value);
        };
        read(CURLUPART_SCHEME, parts.scheme);
        read(CURLUPART_HOST, parts.host);
        read(CURLUPART_USER, parts.user);
        read(CURLUPART_PASSWORD, parts.password);
        read(CURLUPART_QUERY, parts.query);
        read(CURLUPART_FRAGMENT, parts.fragment);
    }
    curl_url_cleanup(handle);
    return parts;
}

// The answer as it arrives, capped.
struct Transfer {
    std::string body;
    std::string etag;
    size_t limit = 0;
    bool too_large = false;
    const std::atomic<int64_t>* abort_after_ms = nullptr;
};

// Called once per chunk, so the cap is tested against the running total before appending. A body
// of exactly limit bytes still passes. Returning fewer bytes than were offered makes libcurl fail
// the transfer, and too_large lets perform tell this from other errors.
size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.limit) {
        transfer.too_large = true;
        return 0; // stops the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Gets one header line per call, not null-terminated, hence the explicit lengths. The name is
// matched in any letter case, and blanks and the line ending are trimmed, so "ETag: abc\r\n"
// stores "abc". Returning the full size lets the transfer go on.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    constexpr std::string_view NAME = "etag:";
    if (line.size() > NAME.size() && strncasecmp(line.data(), NAME.data(), NAME.size()) == 0) {
        line.remove_prefix(NAME.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        transfer.etag = line;
    }
    return bytes;
}

// Aborts a running transfer once the destructor's deadline has passed. Until then the deadline is
// INT64_MAX, so the comparison stays false.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& transfer = *static_cast<Transfer*>(user);
    return steady_ms() > transfer.abort_after_ms->load() ? 1 : 0; // non-zero aborts
}

// Each path segment percent-encoded (the path itself was checked already).
std::string encoded_path(CURL* curl, std::string_view path) {
    if (path.empty()) {
        return "/"; // the root: "<url>/.json"
    }
    std::string out;
    size_t begin = 0;
    // Segments are escaped one by one so that the "/" between them survives: "a/b c" becomes
    // "/a/b%20c".
    while (begin < path.size()) {
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string segment(path.substr(begin, end - begin));
        char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
        out += '/';
        out += escaped != nullptr ? escaped : "";
        curl_free(escaped);
        begin = end + 1;
    }
    return out;
}

} // namespace

// Uses curl's parser without a default scheme, so a bare "host/path" already fails as not a URL.
// Credentials and query are refused because perform appends ".json" and its own query to the root
// text.
Outcome<> check_database_url(std::string_view url) {
    init_curl_once();
    const UrlParts parts = parse_url(url);
    if (!parts.parsed || parts.host.empty()) {
        return Outcome<>::failed(Failure::FAILED, "not a URL");
    }
    if (!parts.user.empty() || !parts.password.empty()) {
        return Outcome<>::failed(Failure::FAILED, "the URL must not carry a user or password");
    }
    if (!parts.query.empty() || !parts.fragment.empty()) {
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

std::shared_ptr<RealtimeDatabase> open_rest_database(RestDatabaseDesc desc, MainThreadQueue& queue) {
    return std::make_shared<RestDatabase>(std::move(desc), queue);
}

RestDatabase::RestDatabase(RestDatabaseDesc desc, MainThreadQueue& queue) : m_desc(std::move(desc)), m_queue(queue) {
    init_curl_once();
    if (m_desc.url.empty()) {
        m_refusal = "no database is configured";
        log_item(LogItem::DB_NONE_CONFIGURED, "database: none configured; requests fail at once");
        return;
    }
    // An empty reason stands for an accepted URL, both here and in enqueue. On refusal the
    // constructor returns without a worker, which is sound only because enqueue then never adds to
    // the deque.
    m_refusal = check_database_url(m_desc.url).reason;
    if (!m_refusal.empty()) {
        log_item(LogItem::DB_URL_REFUSED, "database: " + redacted_url(m_desc.url) + " refused: " + m_refusal);
        return;
    }
    if (!m_desc.auth_token.empty()) {
        // Escaped so that a "&" or "=" inside the token stays part of its value instead of
        // starting another parameter.
        char* escaped = curl_easy_escape(nullptr, m_desc.auth_token.data(), static_cast<int>(m_desc.auth_token.size()));
        m_query = std::string("?auth=") + (escaped != nullptr ? escaped : "");
        curl_free(escaped);
    }
    m_root = m_desc.url;
    while (!m_root.empty() && m_root.back() == '/') {
        m_root.pop_back();
    }
    // Started last, because the worker reads m_root and m_query without a lock.
    m_worker = std::thread([this] { run_worker(); });
}

RestDatabase::~RestDatabase() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        m_stopping = true;
        m_abort_after_ms = steady_ms() + m_desc.shutdown_grace_ms;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        // The worker leaves only when the deque is empty, so the join returns after the
        // completions of all queued requests have been posted.
        m_worker.join();
    }
}

void RestDatabase::get(std::string_view path, DatabaseCompletion done, bool want_etag) {
    enqueue({.method = "GET", .path = std::string(path), .want_etag = want_etag, .done = std::move(done)});
}

using services_internal::query_problem;
using services_internal::query_string;

void RestDatabase::query(std::string_view path, const DatabaseQuery& query, DatabaseCompletion done) {
    // A problem with the terms is carried along in the request, so it is reported through the
    // completion like other refusals.
    enqueue({.method = "GET",
             .path = std::string(path),
             .query = query_string(query),
             .query_problem = query_problem(query),
             .done = std::move(done)});
}

void RestDatabase::put(std::string_view path, std::string json, DatabaseCompletion done) {
    enqueue({.method = "PUT", .path = std::string(path), .body = std::move(json), .done = std::move(done)});
}

void RestDatabase::put_if_match(std::string_view path, std::string json, std::string etag, DatabaseCompletion done) {
    enqueue({.method = "PUT",
             .path = std::string(path),
             .body = std::move(json),
             .if_match = std::move(etag),
             .done = std::move(done)});
}

void RestDatabase::patch(std::string_view path, std::string json, DatabaseCompletion done) {
    enqueue({.method = "PATCH", .path = std::string(path), .body = std::move(json), .done = std::move(done)});
}

void RestDatabase::remove(std::string_view path, DatabaseCompletion done) {
    enqueue({.method = "DELETE", .path = std::string(path), .done = std::move(done)});
}

// Runs on the caller's thread. The first reason found wins: database refusal, path, query terms,
// then ETag.
void RestDatabase::enqueue(Request request) {
    // Counted before the checks, because complete lowers the count for refused requests too.
    ++m_pending;
    std::string refused = m_refusal;
    if (refused.empty() && !is_database_path(request.path)) {
        refused = "not a database path";
    }
    if (refused.empty()) {
        refused = request.query_problem;
    }
    // A line break in the ETag would end the if-match header early and turn the rest into another
    // header line.
    if (refused.empty() && request.if_match.find_first_of("\r\n") != std::string::npos) {
        refused = "not an ETag";
    }
    if (!refused.empty()) {
        complete(request, {.error = "refused: " + refused});
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    m_wake.notify_one();
}

// Called from the caller's thread for refusals and from the worker otherwise. It moves the
// callback out of the request, so it may run only once per request. An empty callback is allowed.
void RestDatabase::complete(Request& request, DatabaseReply reply) {
    m_queue.post([done = std::move(request.done), reply = std::move(reply)]() {
        if (done) {
            done(reply);
        }
    });
    // Lowered after the post, so a count of zero means the completions are in the queue, not that
    // they have run.
    --m_pending;
}

void RestDatabase::run_worker() {
    // A batch thread is not let preempt the thread that woke it: queueing a request never hands the
    // main thread's CPU to the network in the middle of a frame.
    sched_param batch{};
    // SCHED_BATCH requires priority 0, which the zeroed struct gives. The result is ignored: on
    // failure the thread keeps its former policy.
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
            // Being awake with an empty deque means stopping. Requests left at shutdown are
            // therefore still taken before the thread ends.
            if (m_requests.empty()) {
                return;
            }
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        // The lock is already released here, so callers can queue more during a slow transfer.
        // Without a curl handle requests still complete, with an error.
        DatabaseReply reply = curl ? perform(curl.get(), request) : DatabaseReply{.error = "no HTTP client"};
        complete(request, std::move(reply));
    }
}

DatabaseReply RestDatabase::perform(void* handle, const Request& request) {
    CURL* curl = static_cast<CURL*>(handle);
    // Once the deadline has passed, the remaining requests fail here without any network use,
    // which lets the deque drain quickly.
    if (steady_ms() > m_abort_after_ms.load()) {
        return {.error = "abandoned at shutdown"};
    }
    // Clears the options of the previous request but keeps open connections, so the next one to
    // the same host can reuse them.
    curl_easy_reset(curl);
    Transfer transfer{.limit = m_desc.max_response_bytes, .abort_after_ms = &m_abort_after_ms};
    std::string query = m_query;
    if (!request.query.empty()) {
        query += (query.empty() ? "?" : "&") + request.query;
    }
    const std::string url = m_root + encoded_path(curl, request.path) + ".json" + query;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (request.want_etag) {
        headers = curl_slist_append(headers, "X-Firebase-ETag: true");
    }
    if (!request.if_match.empty()) {
        headers = curl_slist_append(headers, ("if-match: " + request.if_match).c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Loopback requests go direct even when the environment names a proxy.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_desc.timeout_ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_desc.connect_timeout_ms);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress callbacks are off by default; without this on_progress would not run and shutdown
    // could not cut a transfer short.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.method == "PUT" || request.method == "PATCH") {
        // libcurl does not copy this buffer, so request.body must stay unchanged until the
        // transfer returns. The option alone would select POST; the custom method set above
        // replaces the verb.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    // The list is not copied by libcurl either, so it may be freed only after the transfer.
    curl_slist_free_all(headers);

    DatabaseReply reply;
    // Stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.http_status);
    reply.etag = std::move(transfer.etag);
    // Tested before the curl code, since stopping in on_body also makes the transfer fail, with a
    // less telling write error.
    if (transfer.too_large) {
        reply.error = "answer larger than " + std::to_string(m_desc.max_response_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        reply.error = curl_easy_strerror(code);
    } else if (reply.http_status < 200 || reply.http_status >= 300) {
        reply.error = "HTTP " + std::to_string(reply.http_status);
    } else if (!nlohmann::json::accept(transfer.body)) {
        reply.error = "malformed JSON in the answer";
    } else {
        reply.ok = true;
        reply.body = std::move(transfer.body);
    }
    return reply;
}

} // namespace engine
