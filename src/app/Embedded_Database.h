#pragma once
// The tournament store the game runs itself when no --db-url names one: the same server as
// build/kalabalik-db, inside this process, on its data folder's SQLite file, listening on a loopback port
// the system picks (never a fixed one, where another user's server might listen). The game reaches it
// through the same protocol and client as any other database.
//
// Made before the world and gone after it, so the world's database client finishes its requests first.
// A file it cannot use (another program's, a full or read-only disk) leaves `url()` empty, with one
// warning: the game then runs without a tournament store.

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace db_server {
class Db_Server;
class Tree_Store;
} // namespace db_server

class Embedded_Database {
  public:
    /// Opens FILE and starts serving it; see `url()`.
    explicit Embedded_Database(const std::filesystem::path& file);
    /// Stops serving and closes the file.
    ~Embedded_Database();
    Embedded_Database(const Embedded_Database&) = delete;
    Embedded_Database& operator=(const Embedded_Database&) = delete;

    /// "http://127.0.0.1:PORT", or "" when it could not start.
    [[nodiscard]] const std::string& url() const { return m_url; }

  private:
    std::unique_ptr<db_server::Tree_Store> m_tree;
    std::unique_ptr<db_server::Db_Server> m_server;
    std::thread m_serving;
    std::string m_url;
};
