#pragma once
// The tree's leaves in PostgreSQL (libpq), for a tournament too big for one file: table "nodes"
// (path text COLLATE "C" PRIMARY KEY, value text NOT NULL), one row per leaf. The byte-order collation
// makes a subtree one range of the primary key's index. `begin` also takes a transaction-scoped advisory
// lock, so servers sharing the database apply their grouped writes one group at a time, and a
// conditional write's check and its write see the same tree. A group's writes go out in one pipeline. A database whose
// "nodes" table has another layout is refused, untouched.
//
// ADDRESS is a libpq connection string or URL ("postgres://user@127.0.0.1:5432/db"); its password, if
// any, never appears in `describe` or an error.

#include "Leaf_Store.h"

#include <string>

struct pg_conn;

namespace db_server {

class Postgres_Leaf_Store final : public Leaf_Store {
  public:
    /// Connects and makes the table if it is absent; throws Leaf_Store_Error when it cannot or must not.
    explicit Postgres_Leaf_Store(const std::string& address);
    ~Postgres_Leaf_Store() override;
    Postgres_Leaf_Store(const Postgres_Leaf_Store&) = delete;
    Postgres_Leaf_Store& operator=(const Postgres_Leaf_Store&) = delete;

    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    std::vector<Leaf> read_subtree(const std::string& path) override;
    void erase_subtree(const std::string& path) override;
    void erase_below(const std::string& path) override;
    void erase_leaves(const std::vector<std::string>& paths) override;
    void put_leaf(const std::string& path, const std::string& value) override;
    /// One statement, however many leaves: the delete and the insert of them all together.
    void replace_subtree(const std::string& path, const std::vector<std::string>& also_erase,
                         const std::vector<Leaf>& leaves) override;
    void increment_leaf(const std::string& path, const std::string& delta) override;
    [[nodiscard]] std::string describe() const override { return m_description; }

  private:
    void prepare_statements();
    void reconnect_if_lost();
    void start_pipeline();
    /// Reads the answers of the writes sent so far; throws the first error among them.
    void finish_pipeline();
    /// Runs the statement NAME: sent without waiting inside a transaction, else at once.
    void send(const char* name, const std::vector<std::string>& parameters);
    void check_layout();
    std::string m_description;
    pg_conn* m_connection = nullptr;
    bool m_in_transaction = false;
    int m_sent = 0; ///< statements sent in the pipeline whose answers are not read yet
};

/// ADDRESS with any password in it replaced by "***" (URL or key=value form).
[[nodiscard]] std::string Redacted_Address(const std::string& address);

} // namespace db_server
