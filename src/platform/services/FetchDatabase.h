#pragma once
// The realtime database over its REST protocol from a page: the same requests as RestDatabase (the
// desktop's, over libcurl), made through the browser's own HTTP client (emscripten_fetch), which calls
// back on the page's one thread.
//
// Requests go to "<url>/<path>.json" one at a time, in the order they were made: GET (and ordered
// queries), PUT, PATCH and DELETE, each with a whole-request timeout and a cap on the answer's size.
// Completions are posted to the main-thread queue given at construction (which must outlive this
// object), as RestDatabase posts them, so the game sees them at the same point of a frame. The URL rules are
// RestDatabase's
// (`check_database_url`): plain HTTP only to loopback hosts. A page reaches a server of another origin
// only where that server allows the page's origin (CORS, the local server does for loopback pages), and
// reads the location's ETag only where the server exposes the header; a request the browser refuses
// fails with status 0. Destruction aborts the request under way and fails those still queued (their
// completions still run, reporting the failure, if the queue is drained again). Not copyable.

#include "platform/services/RestDatabase.h"

#include <deque>

struct emscripten_fetch_t;

namespace engine {

class FetchDatabase final : public RealtimeDatabase {
  public:
    FetchDatabase(RestDatabaseDesc desc, MainThreadQueue& queue);
    ~FetchDatabase() override;
    FetchDatabase(const FetchDatabase&) = delete;
    FetchDatabase& operator=(const FetchDatabase&) = delete;

    void get(std::string_view path, DatabaseCompletion done, bool want_etag = false) override;
    void query(std::string_view path, const DatabaseQuery& query, DatabaseCompletion done) override;
    void put(std::string_view path, std::string json, DatabaseCompletion done = {}) override;
    void put_if_match(std::string_view path, std::string json, std::string etag, DatabaseCompletion done = {}) override;
    void patch(std::string_view path, std::string json, DatabaseCompletion done = {}) override;
    void remove(std::string_view path, DatabaseCompletion done = {}) override;
    [[nodiscard]] size_t pending() const override { return m_pending; }

    /// The browser's answer to the request under way (its callbacks come here).
    void finished(emscripten_fetch_t* fetch);

  private:
    using Request = RestDatabase::Request;

    void enqueue(Request request);
    void start_next();
    [[nodiscard]] DatabaseReply reply_of(emscripten_fetch_t* fetch) const;
    void complete(Request& request, DatabaseReply reply);

    RestDatabaseDesc m_desc;
    MainThreadQueue& m_queue;
    std::string m_refusal;
    std::string m_root;             ///< the URL without a trailing "/"
    std::string m_query;            ///< "?auth=..." (a hosted database's credential) or ""; never logged
    std::deque<Request> m_requests; ///< the front one is under way while m_fetch is set
    emscripten_fetch_t* m_fetch = nullptr;
    std::string m_url; ///< the request under way's URL and headers, kept while the browser may read them
    std::vector<std::string> m_header_texts;
    std::vector<const char*> m_headers;
    size_t m_pending = 0;
};

} // namespace engine
