/*
 * Starts a database server on its own thread and stops it again on destruction; a failed start
 * leaves no server, no thread and an empty URL.
 */
#include "app/Embedded_Database.h"

#include "Db_Server.h"
#include "Sqlite_Leaf_Store.h"
#include "platform/base/Log.h"

Embedded_Database::Embedded_Database(const std::filesystem::path& file) {
    try {
        // Two readers: one player's client sends one request at a time.
        m_tree = std::make_unique<db_server::Tree_Store>(
            [file] { return std::make_unique<db_server::Sqlite_Leaf_Store>(file); }, 2);
        m_server = std::make_unique<db_server::Db_Server>(*m_tree,
                                                          db_server::Db_Server_Desc{.port = 0, .max_connections = 16});
        std::string reason;
        if (!m_server->bind(reason)) {
            throw std::runtime_error("cannot listen on loopback: " + reason);
        }
    } catch (const std::exception& error) {
        engine::log_warning(std::string("tournament database: ") + error.what() + "; playing without one");
        // The server was built on a reference to the tree, so it has to go first.
        m_server.reset();
        m_tree.reset();
        return;
    }
    m_url = "http://127.0.0.1:" + std::to_string(m_server->port());
    // The port is already bound here, so clients can connect even before the thread reaches
    // serve().
    m_serving = std::thread([this] { m_server->serve(); });
    engine::log_info("tournament database: " + file.string() + " served on " + m_url);
}

Embedded_Database::~Embedded_Database() {
    // Not joinable after a failed start, when the server is null as well.
    if (m_serving.joinable()) {
        m_server->stop();
        m_serving.join();
    }
}
