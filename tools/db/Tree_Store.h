#pragma once
// The database's tree over a Leaf_Store: what the protocol's requests do to it, with concurrent writes
// grouped into shared commits.
//
// Paths are "/"-separated segments checked as the client checks them (no ".", "$", "#", "[", "]",
// control characters, well-formed UTF-8), at most MAX_TREE_DEPTH keys deep with the value's own nesting.
// Arrays are stored as objects keyed "0", "1", ...; null and empty objects store nothing (as in the
// hosted protocol). The server values {".sv":"timestamp"} (the server's time in milliseconds) and
// {".sv":{"increment":n}} (the number there plus n; n where there is no number) are resolved as the
// write applies. A location's ETag is a hash of its value's JSON text.
//
// Every write is a job for one committer thread: every write waiting at the moment a group starts goes
// into that group's one transaction, so N clients writing at once pay for one commit, not N. Reads run
// on the caller's thread, on one of a few reading connections of their own, and see every write that
// has been answered. A request returns only once its group has committed (a write it answers survives a
// kill of the process). A group whose transaction fails is rolled back and its requests run again one
// transaction each, so a failing request fails alone. Thread-safe: any number of threads may call in.

#include "Leaf_Store.h"
#include "Tree_Query.h"
#include "platform/services/PushKey.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace db_server {

/// How a request ended.
enum class Store_Status { OK, BAD_PATH, BAD_VALUE, PRECONDITION_FAILED, STORAGE_ERROR };

struct Store_Result {
    Store_Status status = Store_Status::OK;
    std::string body; ///< JSON text: the value now at the path (or the error)
    std::string etag; ///< the location's ETag after the call
};

/// Most keys on the path of any leaf: path segments and a value's nesting together.
inline constexpr int MAX_TREE_DEPTH = 32;

/// Shared-commit figures since the store opened, for benchmarks.
struct Commit_Stats {
    uint64_t groups = 0; ///< transactions committed
    uint64_t writes = 0; ///< write requests they held
};

class Tree_Store {
  public:
    using Opener = std::function<std::unique_ptr<Leaf_Store>()>;
    /// Opens the writing store and READERS reading ones with OPEN (which throws Leaf_Store_Error when it
    /// cannot); the committer thread starts now.
    explicit Tree_Store(const Opener& open, int readers = 4);
    /// Finishes the requests already queued, then stops the committer.
    ~Tree_Store();
    Tree_Store(const Tree_Store&) = delete;
    Tree_Store& operator=(const Tree_Store&) = delete;

    /// The value at PATH as QUERY answers it.
    Store_Result read(std::string_view path, const Tree_Query& query = {});
    /// Replaces the value at PATH with JSON_TEXT; with IF_MATCH, only while the ETag is still that.
    Store_Result write(std::string_view path, std::string_view json_text, std::string_view if_match = {});
    /// Writes each child of the object JSON_TEXT under PATH (a child's key may itself be a path); with
    /// IF_MATCH, only while PATH's ETag is still that. The answer is the children as now stored.
    Store_Result update(std::string_view path, std::string_view json_text, std::string_view if_match = {});
    Store_Result remove(std::string_view path, std::string_view if_match = {});
    /// Writes JSON_TEXT under a new time-ordered child key of PATH; the answer is {"name": key}.
    Store_Result push(std::string_view path, std::string_view json_text);

    [[nodiscard]] Commit_Stats stats() const;
    /// Writes waiting for the committer to take them (for tests and benchmarks).
    [[nodiscard]] size_t queued() const;
    [[nodiscard]] std::string describe() const { return m_leaves->describe(); }

  private:
    struct Job;
    /// Runs WORK on the committer in a shared transaction and waits for its group to end; false with the
    /// storage's reason in ERROR when it failed.
    bool run(const std::function<void(Leaf_Store&)>& work, std::string& error);
    void run_committer();
    void run_group(std::deque<Job*>& group);
    bool run_alone(Job& job);

    /// A reading connection for the length of one read.
    class Reader;
    std::unique_ptr<Leaf_Store> m_leaves;
    std::mutex m_readers_mutex;
    std::condition_variable m_reader_free;
    std::vector<std::unique_ptr<Leaf_Store>> m_free_readers;
    engine::PushKeyGenerator m_push_keys; ///< used on the committer only
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job*> m_jobs;
    bool m_stopping = false;
    Commit_Stats m_stats;
    std::thread m_committer;
};

/// The path as the store keeps it ("/a/b"), or empty with VALID false when PATH is not a database path.
std::string Normalised_Path(std::string_view path, bool& valid);

} // namespace db_server
