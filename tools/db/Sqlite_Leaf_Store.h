#pragma once
// The tree's leaves in an SQLite file (the default store): table "nodes" (path TEXT PRIMARY KEY, value
// TEXT NOT NULL) WITHOUT ROWID, in WAL mode with synchronous FULL, so a commit that has returned is on
// disk and survives a kill of the process. A file whose "nodes" table has another layout, or that is not
// an SQLite database, is refused before anything is written to it. `begin` is BEGIN IMMEDIATE: the
// file's write lock, held until the commit.

#include "Leaf_Store.h"

#include <filesystem>

struct sqlite3;

namespace db_server {

class Sqlite_Leaf_Store final : public Leaf_Store {
  public:
    /// Opens (or creates) FILE; throws Leaf_Store_Error naming the file when it cannot or must not.
    explicit Sqlite_Leaf_Store(const std::filesystem::path& file);
    ~Sqlite_Leaf_Store() override;
    Sqlite_Leaf_Store(const Sqlite_Leaf_Store&) = delete;
    Sqlite_Leaf_Store& operator=(const Sqlite_Leaf_Store&) = delete;

    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    std::vector<Leaf> read_subtree(const std::string& path) override;
    void erase_subtree(const std::string& path) override;
    void erase_below(const std::string& path) override;
    void erase_leaves(const std::vector<std::string>& paths) override;
    void put_leaf(const std::string& path, const std::string& value) override;
    void increment_leaf(const std::string& path, const std::string& delta) override;
    [[nodiscard]] std::string describe() const override { return m_file.string(); }

  private:
    void exec(const char* sql);
    [[noreturn]] void fail(const std::string& what) const;
    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
};

} // namespace db_server
