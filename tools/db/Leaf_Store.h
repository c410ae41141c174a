#pragma once
// Where the database's tree is kept: one row per leaf value, keyed by its path ("/a/b"), the value as
// JSON text. Paths compare byte by byte, so a subtree ("/a" and everything from "/a/" up to "/a0") is one
// range of the key; the tree above this (Tree_Store) makes every path and value, and checks them.
//
// One thread uses a Leaf_Store (the tree's committer): no call is thread-safe. Writes happen only
// between `begin` and `commit`/`rollback`; `begin` also takes the store's write lock, so several servers
// sharing one store (PostgreSQL) never interleave their transactions. Every failure throws
// Leaf_Store_Error; the caller rolls back.
// Two implementations: Sqlite_Leaf_Store (a file, WAL, synchronous FULL) and Postgres_Leaf_Store (libpq).

#include <stdexcept>
#include <string>
#include <vector>

namespace db_server {

struct Leaf {
    std::string path;  ///< "/a/b"
    std::string value; ///< JSON text of a string, number or boolean
};

class Leaf_Store_Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Leaf_Store {
  public:
    virtual ~Leaf_Store() = default;

    virtual void begin() = 0;
    virtual void commit() = 0;
    /// Never throws; a rollback outside a transaction does nothing.
    virtual void rollback() noexcept = 0;

    /// The leaf at PATH and every leaf under it, in path order ("" is the root: everything).
    virtual std::vector<Leaf> read_subtree(const std::string& path) = 0;
    /// Removes the leaf at PATH and every leaf under it.
    virtual void erase_subtree(const std::string& path) = 0;
    /// Removes every leaf under PATH, keeping a leaf at PATH itself.
    virtual void erase_below(const std::string& path) = 0;
    /// Removes the leaves at exactly these paths (absent ones are no error).
    virtual void erase_leaves(const std::vector<std::string>& paths) = 0;
    /// Sets the leaf at PATH to VALUE (JSON text).
    virtual void put_leaf(const std::string& path, const std::string& value) = 0;
    /// Removes PATH's subtree and the leaves at ALSO_ERASE, then sets LEAVES (paths in or under PATH): a
    /// whole value written over another. By default through the calls above; a store across a network
    /// does it in fewer round trips.
    virtual void replace_subtree(const std::string& path, const std::vector<std::string>& also_erase,
                                 const std::vector<Leaf>& leaves) {
        erase_subtree(path);
        erase_leaves(also_erase);
        for (const Leaf& leaf : leaves) {
            put_leaf(leaf.path, leaf.value);
        }
    }
    /// Adds DELTA (a JSON number) to the leaf at PATH in one statement; a leaf that is absent or not a
    /// number becomes DELTA.
    virtual void increment_leaf(const std::string& path, const std::string& delta) = 0;
    /// What the store is, for the log: a file name, or a PostgreSQL address without its password.
    [[nodiscard]] virtual std::string describe() const = 0;
};

} // namespace db_server
