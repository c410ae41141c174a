#pragma once
// The realtime database over its REST protocol (HTTP or HTTPS, libcurl), on one worker thread.
//
// Requests go to "<url>/<path>.json" in the order they were made: GET (a query's terms in the URL), PUT,
// PATCH and DELETE, each
// with a whole-request timeout and a cap on the answer's size, so a server that stalls, trickles or
// sends too much ends as a failed request, never as a wait on the main thread. Completions are posted
// to the main-thread queue given at construction, which must outlive this object.
// Plain HTTP is accepted only for loopback hosts (localhost, 127.0.0.0/8, ::1); any other URL must be
// HTTPS with the certificate checked. A refused URL is logged once here, and every request then fails
// at once with that reason; so does every request when the URL is empty (no database at all). The URL carries no user,
// password, query or fragment. A hosted database's credential (`auth_token`) goes with every request as the protocol's
// `auth` query parameter; it is never logged: any URL this logs has it replaced by "***" (`redacted_url`). The worker
// is a batch thread, so waking it never preempts the main thread mid-frame. Destruction gives queued requests up to
// `shutdown_grace_ms` to finish, then aborts the rest (their completions still run, reporting the failure, if the queue
// is drained again). Not copyable.

#include "platform/base/Outcome.h"
#include "platform/services/RealtimeDatabase.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class MainThreadQueue;

struct RestDatabaseDesc {
    std::string url;          ///< the database root, "https://host[/prefix]" or loopback "http://..."
    long timeout_ms = 10'000; ///< whole request, connection included
    long connect_timeout_ms = 3'000;
    size_t max_response_bytes = 1 << 20; ///< a larger answer fails the request
    long shutdown_grace_ms = 2'000;      ///< how long the destructor lets queued requests finish
    std::string auth_token;              ///< sent as "?auth=..." with every request; empty: none
};

/// Whether URL can be used as a database root; when it cannot, the reason says why.
[[nodiscard]] Outcome<> check_database_url(std::string_view url);
/// URL with the value of any "auth" query parameter replaced by "***", for logs.
[[nodiscard]] std::string redacted_url(std::string_view url);

/// The REST database of this program's platform at DESC's URL: a RestDatabase on the desktop, a
/// FetchDatabase (FetchDatabase.h, the same protocol through the browser) in a page.
[[nodiscard]] std::shared_ptr<RealtimeDatabase> open_rest_database(RestDatabaseDesc desc, MainThreadQueue& queue);

class RestDatabase final : public RealtimeDatabase {
  public:
    RestDatabase(RestDatabaseDesc desc, MainThreadQueue& queue);
    ~RestDatabase() override;
    RestDatabase(const RestDatabase&) = delete;
    RestDatabase& operator=(const RestDatabase&) = delete;

    void get(std::string_view path, DatabaseCompletion done, bool want_etag = false) override;
    void query(std::string_view path, const DatabaseQuery& query, DatabaseCompletion done) override;
    void put(std::string_view path, std::string json, DatabaseCompletion done = {}) override;
    void put_if_match(std::string_view path, std::string json, std::string etag, DatabaseCompletion done = {}) override;
    void patch(std::string_view path, std::string json, DatabaseCompletion done = {}) override;
    void remove(std::string_view path, DatabaseCompletion done = {}) override;
    [[nodiscard]] size_t pending() const override { return m_pending.load(); }

    /// "" when the URL was accepted, else why it was refused.
    [[nodiscard]] const std::string& refusal() const { return m_refusal; }
    [[nodiscard]] const RestDatabaseDesc& desc() const { return m_desc; }

    struct Request {
        std::string method;
        std::string path;
        std::string body;
        std::string if_match;
        std::string query;         ///< "name=value&..." with values escaped, or ""
        std::string query_problem; ///< why the query's terms cannot be sent, or ""
        bool want_etag = false;
        DatabaseCompletion done;
    };

  private:
    void enqueue(Request request);
    void run_worker();
    DatabaseReply perform(void* curl, const Request& request);
    void complete(Request& request, DatabaseReply reply);

    RestDatabaseDesc m_desc;
    MainThreadQueue& m_queue;
    std::string m_refusal;
    std::string m_root;  ///< the URL without a trailing "/"
    std::string m_query; ///< "?auth=..." or ""; never logged

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_requests;
    bool m_stopping = false;
    std::atomic<int64_t> m_abort_after_ms{INT64_MAX}; ///< steady-clock deadline set by the destructor
    std::atomic<size_t> m_pending{0};
    std::thread m_worker;
};

} // namespace engine
