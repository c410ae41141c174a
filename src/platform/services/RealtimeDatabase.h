#pragma once
// The realtime JSON database: a tree of JSON values addressed by "/"-separated paths.
//
// Requests never block the caller: each one is queued and answered later through its completion, which
// runs on the main thread (the implementation posts it to the world's main-thread queue). A completion
// reports whether the server answered with success, the HTTP status and the body as JSON text (a GET of
// an absent path answers "null"). A request whose path is not a plain database path (empty segments,
// ".", "..", "$", "#", "[", "]", control characters) is refused without reaching the network; its
// completion reports the failure. Writes take JSON text; the placeholder `SERVER_TIMESTAMP` is replaced
// by the server with its own time in milliseconds since the epoch.
// An ETag read (`get` with `want_etag`) and a conditional write (`put_if_match`) make a write apply only
// when the location still holds the value that was read; a mismatch answers HTTP 412 and writes nothing.
// An ordered query (`query`) reads the children of a location ordered by a child's value, their key or
// their own value, filtered and limited as the protocol's orderBy, startAt, endAt, equalTo, limitToFirst
// and limitToLast do; the answer is a JSON object of the children that pass (order them again: JSON
// objects keep none).
// What this does not do: no listeners, no offline cache, no retries.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The server-timestamp placeholder, as JSON text.
inline constexpr std::string_view SERVER_TIMESTAMP = R"({".sv":"timestamp"})";

/// The outcome of one request.
struct DatabaseReply {
    bool ok = false;      ///< the server answered with a 2xx status and a whole JSON body
    long http_status = 0; ///< 0 when no answer came (refused, no connection, timeout, too large)
    std::string body;     ///< the answer's JSON text ("null" for an absent path); empty when !ok
    std::string etag;     ///< the location's ETag, when it was asked for (or a 412 sent it)
    std::string error;    ///< why it failed, for the log; empty when ok
};

/// An ordered query's terms; unset ones are left out.
struct DatabaseQuery {
    std::string order_by;                 ///< "$key", "$value" or a child's path ("point")
    std::optional<size_t> limit_to_first; ///< at most this many from the start of the order
    std::optional<size_t> limit_to_last;  ///< at most this many from its end
    std::string start_at;                 ///< JSON text of the lowest value kept ("" none)
    std::string end_at;                   ///< JSON text of the highest value kept ("" none)
    std::string equal_to;                 ///< JSON text of the only value kept ("" none)
};

/// Runs on the main thread once the request has finished, whatever its outcome.
using DatabaseCompletion = std::function<void(const DatabaseReply&)>;

class RealtimeDatabase {
  public:
    virtual ~RealtimeDatabase() = default;

    /// Reads the value at PATH once; WANT_ETAG also asks for the location's ETag.
    virtual void get(std::string_view path, DatabaseCompletion done, bool want_etag = false) = 0;
    /// Reads the children of PATH that QUERY keeps (a JSON object; "null" when none).
    virtual void query(std::string_view path, const DatabaseQuery& query, DatabaseCompletion done) = 0;
    /// Replaces the value at PATH with JSON.
    virtual void put(std::string_view path, std::string json, DatabaseCompletion done = {}) = 0;
    /// As put, only while the location's ETag is still ETAG (else HTTP 412 and nothing is written).
    virtual void put_if_match(std::string_view path, std::string json, std::string etag,
                              DatabaseCompletion done = {}) = 0;
    /// Writes each child of the JSON object at PATH, leaving the other children as they are.
    virtual void patch(std::string_view path, std::string json, DatabaseCompletion done = {}) = 0;
    /// Removes the value at PATH.
    virtual void remove(std::string_view path, DatabaseCompletion done = {}) = 0;
    /// Requests queued or running now (thread-safe; for tests and benchmarks).
    [[nodiscard]] virtual size_t pending() const = 0;
};

/// True when PATH is a plain database path: segments of 1..768 bytes separated by single "/", none of
/// them "." or "..", with no ".", "$", "#", "[", "]", "%" or control characters, each well-formed UTF-8.
/// An empty path is the root.
[[nodiscard]] bool is_database_path(std::string_view path);
/// True when KEY is one plain segment of a path (as above, and no "/").
[[nodiscard]] bool is_database_key(std::string_view key);

} // namespace engine
