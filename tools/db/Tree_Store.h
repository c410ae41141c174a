#pragma once
// The local database's tree, kept in SQLite: one row per leaf value, keyed by its path.
//
// Paths are "/"-separated segments checked as the client checks them (no ".", "$", "#", "[", "]",
// control characters, well-formed UTF-8), at most MAX_TREE_DEPTH keys deep with the value's own nesting; the store never puts a path or a value into SQL text, only into bound
// parameters. Every change is one transaction on a database in WAL mode with synchronous FULL, so a
// change that has returned is on disk and survives a kill of the process. The server-timestamp
// placeholder {".sv":"timestamp"} is replaced by the time given to the call. Arrays are stored as
// objects keyed "0", "1", ...; null and empty objects store nothing (as in the hosted protocol).
// Thread-safe: one connection behind a mutex.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace db_server {

/// How a request ended.
enum class Store_Status { OK, BAD_PATH, BAD_VALUE, PRECONDITION_FAILED, STORAGE_ERROR };

struct Store_Result {
    Store_Status status = Store_Status::OK;
    std::string body;   ///< JSON text: the value now at the path (or the error)
    std::string etag;   ///< the location's ETag after the call
};

/// Most keys on the path of any leaf: path segments and a value's nesting together.
inline constexpr int MAX_TREE_DEPTH = 32;

class Tree_Store {
  public:
    /// Opens (or creates) FILE; throws std::runtime_error naming the file when SQLite cannot.
    explicit Tree_Store(const std::filesystem::path& file);
    ~Tree_Store();
    Tree_Store(const Tree_Store&) = delete;
    Tree_Store& operator=(const Tree_Store&) = delete;

    Store_Result read(std::string_view path);
    /// Replaces the value at PATH with JSON_TEXT; with IF_MATCH, only while the ETag is still that.
    Store_Result write(std::string_view path, std::string_view json_text, int64_t now_ms,
                       std::string_view if_match = {});
    /// Writes each child of the object JSON_TEXT under PATH (a child's key may itself be a path); with
    /// IF_MATCH, only while PATH's ETag is still that.
    Store_Result update(std::string_view path, std::string_view json_text, int64_t now_ms,
                        std::string_view if_match = {});
    Store_Result remove(std::string_view path, std::string_view if_match = {});

  private:
    bool exec(const char* sql);
    std::string read_locked(const std::string& path);
    bool delete_subtree(const std::string& path);
    bool delete_leaf_ancestors(const std::string& path);
    bool insert_leaves(const std::string& path, const nlohmann::json& value);
    bool replace_locked(const std::string& path, const nlohmann::json& value);
    /// APPLY in one transaction that ends however it goes, after the IF_MATCH check on KEY; the answer's
    /// body is ANSWER's, taken before the commit.
    Store_Result change(const std::string& key, std::string_view if_match, const std::function<bool()>& apply,
                        const std::function<std::string()>& answer);
    Store_Result storage_error();

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

/// The path as the store keeps it ("/a/b"), or empty with VALID false when PATH is not a database path.
std::string Normalised_Path(std::string_view path, bool& valid);

} // namespace db_server
